/*
 * The document catalog. Verify asks for Type Catalog and a dictionary Pages. Create adds Type and
 * a new, empty page tree root stored as an indirect object. Realize requires Pages and realizes
 * it. Unless the options restrict it, Realize also realizes the navigation, form and viewer
 * entries around it. Dests may hold arrays or dictionaries. OpenAction may hold a destination
 * array or an action dictionary. Small adapters send each form to the matching maker.
 */
#include "koyo/structure/CPDFCatalog.h"

#include "koyo/structure/StructRealize.h"
#include "koyo/structure/StructVerify.h"

namespace koyo {

// Pages is checked only for its kind here; whether it can be realized is left to Realize.
bool CPDFCatalog::Verify(ObjectTable* doc, CPDFObject* value) {
  const CPDFDict* dict = DictOf(value);
  return dict && EntryIsName(doc, *dict, "Type", Name_Catalog()) && EntryHasType(doc, *dict, "Pages", kDict);
}

bool CPDFCatalog::SetType() { return StoreName(*this, "Type", Name_Catalog()); }

bool CPDFCatalog::Create(ObjectTable* doc) {
  SetDoc(doc);
  if (!SetType()) return false;
  // The root gets an empty CPDFObjRef as its parent reference, since it heads the tree.
  auto* root = new CPDFPages;
  if (!root->Create(doc, CPDFObjRef())) {
    // Deleted on failure, because nothing else holds the half-built root.
    delete root;
    return false;
  }
  // The true flag stores the root as an indirect object.
  return Set_Pages(root, true);
}

namespace {
// A destination in either form: an array, or a dictionary whose D is one.
CPDFObject* DestinationEntry(ObjectTable* doc, CPDFObject* value) {
  // An array is taken as an explicit destination. Any other value is treated as a dictionary whose
  // D holds the destination.
  if (value->IsType(CPDFObject::kArray)) return MakeAs<CPDFDestination>(doc, value);
  return MakeAs<CPDFNamedDest>(doc, value);
}
// OpenAction: a destination array or an action dictionary.
CPDFObject* OpenActionEntry(ObjectTable* doc, CPDFObject* value) {
  if (value->IsType(CPDFObject::kArray)) return MakeAs<CPDFDestination>(doc, value);
  return ActionEntry(doc, value);
}

// Dests applies kEachValue, so each value of the dictionary is made through DestinationEntry on
// its own.
constexpr EntryRule kBeforePages[] = {
    {"Dests", CPDFObject::kArray | CPDFObject::kDict | kEachValue, DestinationEntry},
    {"Outlines", CPDFObject::kDict, MakeAs<CPDFOutlines>}};
constexpr EntryRule kAfterPages[] = {{"Threads", CPDFObject::kDict | kEachElement, MakeAs<CPDFThread>},
                                     {"AcroForm", CPDFObject::kDict, MakeAs<CPDFAcroFormDict>},
                                     {"Names", CPDFObject::kDict, MakeAs<CPDFNameDict>},
                                     {"OpenAction", CPDFObject::kArray | CPDFObject::kDict, OpenActionEntry},
                                     {"URI", CPDFObject::kDict, MakeAs<CPDFURIDict>},
                                     {"ViewerPreferences", CPDFObject::kDict, MakeAs<CPDFViewPref>},
                                     {"PageLabels", CPDFObject::kDict, PageLabelsEntry}};
}  // namespace

bool CPDFCatalog::Realize(ObjectTable* doc, CPDFObject* value) noexcept {
  return RealizeStruct(*this, doc, value, [&] {
    // Both option bits are tested together. For example, options holding only kRealizeNoResources
    // give all == false, and only Pages is realized.
    const bool all = (RealizeOptionsOf(doc) & (kRealizeMinimal | kRealizeNoResources)) == 0;
    if (all) RealizeEntries(doc, *this, kBeforePages);
    // A catalog whose Pages entry is missing or unresolvable fails as a whole.
    if (!GetValue(doc, "Pages")) FailStruct();
    RealizeEntry(doc, *this, "Pages", kDict, MakeAs<CPDFPages>);
    if (all) RealizeEntries(doc, *this, kAfterPages);
  });
}

}  // namespace koyo
