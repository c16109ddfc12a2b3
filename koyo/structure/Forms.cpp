/*
 * Realization rules and helpers for interactive forms. A field is a Widget annotation whose kind
 * comes from FT, found either in the field or in its direct parent, so a kid without FT still
 * matches its parent's kind; choice fields also need an Opt array. Inheritable getters look at the
 * field first and otherwise defer to GetInherited. GetFullName walks the Parent chain with a loop
 * and depth guard. CPDFAcroFormDict::Create builds the default resources in a fixed order, because
 * the font refers to the encoding by its indirect reference.
 */
#include "koyo/structure/Forms.h"

#include <algorithm>
#include <new>
#include <string_view>
#include <vector>

#include "koyo/object/CPDFNumber.h"
#include "koyo/object/CPDFString.h"
#include "koyo/structure/CPDFDate.h"
#include "koyo/structure/StructFactory.h"

namespace koyo {

namespace {
constexpr int32_t kNumber = CPDFObject::kNumber;
constexpr int32_t kDict = CPDFObject::kDict;
constexpr int32_t kString = CPDFObject::kString;

// A field's resources may be the form's default resources or a page's.
constexpr EntryRule kFieldRealize[] = {{"T", kString, MakeText},
                                       {"TU", kString, MakeText},
                                       {"TM", kString, MakeText},
                                       {"Ff", kNumber, MakeInt},
                                       {"DR", kDict | kShareable, MakeAs<CPDFResDict>},
                                       {"Q", kNumber, MakeInt},
                                       {"OH", kNumber, MakeInt}};

// FT in the field itself, or else in its direct parent, is Kind.
template <const char* Kind>
bool KindIs(ObjectTable* doc, const CPDFDict& dict) {
  auto* type = dynamic_cast<CPDFName*>(dict.GetValue(doc, "FT"));
  if (!type) {
    // Only the direct parent is consulted here, so an FT held by a grandparent is not found.
    auto* parent = dynamic_cast<CPDFDict*>(dict.GetValue(doc, "Parent"));
    type = parent ? dynamic_cast<CPDFName*>(parent->GetValue(doc, "FT")) : nullptr;
  }
  // A missing FT, or one that is not a name, fails the test.
  return type && std::string_view(type->c_str()) == Kind;
}
// String literals cannot be template arguments, so each kind is a named array whose address
// becomes the Kind parameter of KindIs.
constexpr char kBtn[] = "Btn";
constexpr char kCh[] = "Ch";
constexpr char kTx[] = "Tx";
constexpr char kSig[] = "Sig";

bool ChoiceFits(ObjectTable* doc, const CPDFDict& dict) {
  if (!KindIs<kCh>(doc, dict)) return false;
  // Opt must be an array in the field or in its direct parent; a Ch field with neither fails.
  if (EntryHasType(doc, dict, "Opt", CPDFObject::kArray)) return true;
  auto* parent = dynamic_cast<CPDFDict*>(dict.GetValue(doc, "Parent"));
  return parent && EntryHasType(doc, *parent, "Opt", CPDFObject::kArray);
}

// The strings of Opt, and the strings of its array elements, as text.
void RealizeOptions(ObjectTable* doc, CPDFDict& field) {
  auto* options = dynamic_cast<CPDFArray*>(field.GetValue(doc, "Opt"));
  if (!options) return;
  // Opt elements may be strings or arrays of strings. This pass converts the plain strings, and
  // the loop converts the strings inside each nested array.
  RealizeElements(doc, *options, kString, MakeText);
  for (int32_t i = 0; i < options->Count(); ++i) {
    if (auto* pair = dynamic_cast<CPDFArray*>(options->GetObj(doc, i))) RealizeElements(doc, *pair, kString, MakeText);
  }
}

constexpr EntryRule kChoiceRealize[] = {
    {"V", kString, MakeText}, {"DV", kString, MakeText}, {"TopIndex", kNumber, MakeInt}};
constexpr EntryRule kTextRealize[] = {{"V", kString, MakeText}, {"DV", kString, MakeText}, {"MaxLen", kNumber, MakeInt}};
constexpr EntryRule kSigRealize[] = {{"V", kDict, MakeAs<CPDFSigDict>}, {"DV", kDict, MakeAs<CPDFSigDict>}};

constexpr CheckRule kSigDictChecks[] = {{"ByteRange", CPDFObject::kArray}};
constexpr EntryRule kSigDictRealize[] = {{"ByteRange", kNumber | kEachElement, MakeInt},
                                         {"Name", kString, MakeText},
                                         {"M", kString, MakeAs<CPDFDate>},
                                         {"Location", kString, MakeText},
                                         {"Reason", kString, MakeText}};

constexpr CheckRule kAcroFormChecks[] = {{"Fields", CPDFObject::kArray}};
constexpr EntryRule kAcroFormRealize[] = {{"SigFlags", kNumber, MakeInt},
                                          {"DR", kDict | kShareable, MakeAs<CPDFResDict>}};
}  // namespace

// CPDFField is keyed on Subtype Widget. The four kinds below are keyed on FT with typeRequired
// false, since FT may come from the parent, and their extra function (KindIs or ChoiceFits) does
// the actual test.
KOYO_RULES(CPDFField, .typeKey = "Subtype", .typeName = "Widget", .realize = kFieldRealize)
KOYO_RULES(CPDFBtnField, .typeKey = "FT", .typeName = "Btn", .typeRequired = false, .extra = KindIs<kBtn>)
KOYO_RULES(CPDFChField, .typeKey = "FT", .typeName = "Ch", .typeRequired = false, .realize = kChoiceRealize,
           .extra = ChoiceFits, .after = RealizeOptions)
KOYO_RULES(CPDFTxField, .typeKey = "FT", .typeName = "Tx", .typeRequired = false, .realize = kTextRealize,
           .extra = KindIs<kTx>)
KOYO_RULES(CPDFSigField, .typeKey = "FT", .typeName = "Sig", .typeRequired = false, .realize = kSigRealize,
           .extra = KindIs<kSig>)
KOYO_RULES(CPDFSigDict, .typeKey = "Type", .typeName = "Sig", .checks = kSigDictChecks, .realize = kSigDictRealize)
KOYO_RULES(CPDFAcroFormDict, .checks = kAcroFormChecks, .realize = kAcroFormRealize)

CPDFObject* CPDFField::GetOwnOrInherited(const char* key, CPDFObjRef* ref) const {
  // HasKey decides: a key present in the field is answered from the field even if GetValue returns
  // null, and only an absent key falls through to GetInherited.
  if (HasKey(key)) return GetValue(GetDoc(), key, ref);
  return GetInherited(key, ref);
}

// FT and DR pass through AsStruct to give a typed result, while the other inheritable getters in
// Forms.h return the raw object.
CPDFName* CPDFField::Get_FT(CPDFObjRef* ref) const { return AsStruct<CPDFName>(GetOwnOrInherited("FT", ref)); }

CPDFResDict* CPDFField::Get_DR(CPDFObjRef* ref) const { return AsStruct<CPDFResDict>(GetOwnOrInherited("DR", ref)); }

bool CPDFField::GetFullName(std::string& name) const {
  ObjectTable* doc = GetDoc();
  auto textOf = [&](const CPDFDict& dict) -> std::string {
    auto* t = dynamic_cast<CPDFString*>(dict.GetValue(doc, "T"));
    return t ? std::string(t->c_str(), t->Length()) : std::string();
  };
  name = textOf(*this);
  // seen starts with the field itself, so a Parent pointing straight back to it is caught on the
  // first step.
  std::vector<const CPDFDict*> seen{this};
  auto* node = dynamic_cast<CPDFDict*>(GetValue(doc, "Parent"));
  while (node) {
    // The bound counts visited dictionaries, and the walk fails once seen holds more than
    // kMaxDepth of them. On failure, name keeps whatever was built up to that point.
    if (static_cast<int32_t>(seen.size()) > kMaxDepth || std::find(seen.begin(), seen.end(), node) != seen.end()) {
      return false;  // the chain loops or runs too deep
    }
    seen.push_back(node);
    // Example: a field with T c, a parent with T b, a grandparent without T and a
    // great-grandparent with T a give c, then b.c, then no change, then a.b.c. A T that is not a
    // string reads as empty text, and if the field's own T is empty the first ancestor part
    // becomes the whole name.
    if (node->HasKey("T")) {
      std::string part = textOf(*node);
      name = name.empty() ? part : part + "." + name;
    }
    node = dynamic_cast<CPDFDict*>(node->GetValue(doc, "Parent"));
  }
  return true;
}

namespace {
// The differences of PDFDocEncoding from the standard encoding, as a form's
// default resources give them.
constexpr const char* kDocEncodingDifferences =
    "24 /breve /caron /circumflex /dotaccent /hungarumlaut /ogonek /ring /tilde 39 /quotesingle 96 /grave "
    "128 /bullet /dagger /daggerdbl /ellipsis /emdash /endash /florin /fraction /guilsinglleft /guilsinglright "
    "/minus /perthousand /quotedblbase /quotedblleft /quotedblright /quoteleft /quoteright /quotesinglbase "
    "/trademark /fi /fl /Lslash /OE /Scaron /Ydieresis /Zcaron /dotlessi /lslash /oe /scaron /zcaron "
    "160 /Euro 164 /currency 166 /brokenbar 168 /dieresis /copyright /ordfeminine 172 /logicalnot /.notdef "
    "/registered /macron /degree /plusminus /twosuperior /threesuperior /acute /mu 183 /periodcentered /cedilla "
    "/onesuperior /ordmasculine 188 /onequarter /onehalf /threequarters 192 /Agrave /Aacute /Acircumflex "
    "/Atilde /Adieresis /Aring /AE /Ccedilla /Egrave /Eacute /Ecircumflex /Edieresis /Igrave /Iacute "
    "/Icircumflex /Idieresis /Eth /Ntilde /Ograve /Oacute /Ocircumflex /Otilde /Odieresis /multiply /Oslash "
    "/Ugrave /Uacute /Ucircumflex /Udieresis /Yacute /Thorn /germandbls /agrave /aacute /acircumflex /atilde "
    "/adieresis /aring /ae /ccedilla /egrave /eacute /ecircumflex /edieresis /igrave /iacute /icircumflex "
    "/idieresis /eth /ntilde /ograve /oacute /ocircumflex /otilde /odieresis /divide /oslash /ugrave /uacute "
    "/ucircumflex /udieresis /yacute /thorn /ydieresis";

// Splits the text at single spaces. A token starting with a slash becomes a name without the
// slash, and any other token becomes a number, so 24 /breve /caron gives 24, breve, caron.
// std::stoi throws on a token that is not a number, and the catch in Create turns that into
// failure.
CPDFArray* DifferencesArray() {
  auto* array = new CPDFArray;
  std::string_view text = kDocEncodingDifferences;
  while (!text.empty()) {
    size_t end = text.find(' ');
    std::string_view token = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (token[0] == '/') {
      array->Push_Back(nullptr, new CPDFName(std::string(token.substr(1)).c_str()));
    } else {
      array->Push_Back(nullptr, new CPDFNumber(static_cast<int32_t>(std::stoi(std::string(token)))));
    }
  }
  return array;
}

// Each pair becomes a key with a name value, and the new dictionary is handed to the caller to
// attach.
CPDFDict* NamedDict(std::initializer_list<std::pair<const char*, const char*>> names) {
  auto* dict = new CPDFDict;
  for (const auto& [key, value] : names) dict->Insert(key, new CPDFName(value));
  return dict;
}
}  // namespace

bool CPDFAcroFormDict::Create(ObjectTable* doc) {
  SetDoc(doc);
  try {
    if (!Set_Fields(new CPDFArray)) return false;
    auto* resources = new CPDFResDict;
    resources->Create(doc);
    // Forms.h describes DR as a new indirect object. The later steps keep filling resources
    // through the same pointer after it has been attached.
    if (!Set_DR(resources, true)) return false;
    auto* encodings = new CPDFDict;
    if (!resources->SetValue(doc, "Encoding", encodings, true)) return false;
    CPDFDict* encoding = NamedDict({{"Type", "Encoding"}});
    // The encoding is not attached yet when this call fails, so it is deleted here.
    if (!encoding->SetValue(doc, "Differences", DifferencesArray(), true)) {
      delete encoding;
      return false;
    }
    // encodingRef receives the reference of the stored encoding, and Helv's Encoding entry copies
    // it below, so the font must be built after this step.
    CPDFObjRef encodingRef;
    if (!encodings->SetValue(doc, "PDFDocEncoding", encoding, true, &encodingRef)) return false;
    auto* fonts = new CPDFDict;
    if (!resources->SetValue(doc, "Font", fonts, true)) return false;
    CPDFDict* helv = NamedDict({{"Type", "Font"}, {"Subtype", "Type1"}, {"BaseFont", "Helvetica"}, {"Name", "Helv"}});
    helv->Insert("Encoding", new CPDFObjRef(encodingRef));
    if (!fonts->SetValue(doc, "Helv", helv, true)) return false;
    // DA is set last, once the Helv font it names exists in the resources.
    return Set_DA(new CPDFString("/Helv 0 Tf 0 g"));
  } catch (...) {
    return false;
  }
}

namespace {
// MakeField and FieldEntry share this one table, so both see the same kinds in the same order with
// the same mask bits.
constexpr FactoryCandidate<CPDFAnnotation> kFields[] = {
    CandidateOf<CPDFAnnotation, CPDFBtnField>(0x1), CandidateOf<CPDFAnnotation, CPDFChField>(0x2),
    CandidateOf<CPDFAnnotation, CPDFTxField>(0x4), CandidateOf<CPDFAnnotation, CPDFSigField>(0x8)};
}  // namespace

CPDFAnnotation* MakeField(ObjectTable* doc, CPDFObject* value, int32_t mask) {
  return RunFactory<CPDFAnnotation>(doc, value, mask, kFields);
}
CPDFObject* FieldEntry(ObjectTable* doc, CPDFObject* value) { return FactoryEntry<CPDFAnnotation>(doc, value, kFields); }

}  // namespace koyo
