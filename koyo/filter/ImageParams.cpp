/*
 * Fills an ImageParams from the image dictionary of the filter input. Each entry named in keys
 * goes through Required, which reports absence before reading the integer. ColorSpace is read
 * whenever it is present, whether or not keys has C, and a name or an array's first element
 * becomes the family name.
 */
#include "koyo/filter/ImageParams.h"

#include <cstring>

#include "koyo/filter/CPDFFilter.h"
#include "koyo/filter/FilterParams.h"
#include "koyo/object/CPDFArray.h"
#include "koyo/object/CPDFName.h"

namespace koyo {

namespace {

// The presence check comes first because IntParam's default of 0 would otherwise hide a missing
// entry.
int32_t Required(const FilterInput& in, const char* key, const FilterCall& call) {
  if (!ParamValue(in.image, in.doc, key)) {
    call.FailFormat(CPDFException::kInvalidFormat, "missing image parameter: %s", key);
  }
  return IntParam(in.image, in.doc, key, 0, call);
}

std::string NameText(const CPDFName& name) { return std::string(name.c_str(), static_cast<size_t>(name.Length())); }

}  // namespace

ImageParams ImageParams::Read(const FilterInput& in, const char* keys, const FilterCall& call) {
  ImageParams p;
  if (std::strchr(keys, 'W')) p.width = Required(in, "Width", call);
  if (std::strchr(keys, 'H')) p.height = Required(in, "Height", call);
  if (std::strchr(keys, 'B')) p.bitsPerComponent = Required(in, "BitsPerComponent", call);
  const CPDFObject* space = ParamValue(in.image, in.doc, "ColorSpace");
  if (space) {
    p.hasColorSpace = true;
    if (space->IsType(CPDFObject::kName)) {
      p.colorSpace = NameText(*static_cast<const CPDFName*>(space));
    } else if (space->IsType(CPDFObject::kArray)) {
      // [/ICCBased 7 0 R] gives ICCBased; a missing first element gives a typecheck naming Null.
      const CPDFObject* family = static_cast<const CPDFArray*>(space)->GetObj(in.doc, 0);
      if (!family || !family->IsType(CPDFObject::kName)) {
        call.FailFormat(CPDFException::kInvalidFormat, "typecheck: %s", family ? family->GetTypeName() : "Null");
      }
      p.colorSpace = NameText(*static_cast<const CPDFName*>(family));
    } else {
      call.FailFormat(CPDFException::kInvalidFormat, "typecheck: %s", space->GetTypeName());
    }
  } else if (std::strchr(keys, 'C')) {
    call.Fail(CPDFException::kInvalidFormat, "missing image parameter: ColorSpace");
  }
  return p;
}

}  // namespace koyo
