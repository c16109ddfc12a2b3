// Colour spaces in their array form, whose element 0 names the family
// ([/ICCBased stream], [/Indexed base hival lookup]...), the DeviceN
// attributes, and the colour space factory. A colour space given by name
// alone stays a name.
#pragma once
#include "koyo/structure/StructRules.h"

namespace koyo {

// One element of a colour space array that the check wants: index and the
// kinds it may be (0: absent allowed is not offered; every listed element is
// required).
struct ElementCheck {
  int32_t index;
  int32_t mask;
};
// One element that Realize turns into a structure in place.
struct ElementRule {
  int32_t index;
  int32_t mask;
  MakeFn make;
};
struct ColorSpaceRules {
  const char* family;
  std::span<const ElementCheck> checks = {};
  std::span<const ElementRule> realize = {};
  // Entries realized inside the stream at element 1 (ICCBased).
  std::span<const EntryRule> inStream = {};
  // A check the rows cannot say, or null.
  bool (*extra)(ObjectTable* doc, const CPDFArray& array) = nullptr;
};

class CPDFColorSpace : public ResourceRoot<CPDFArray, CPDFResource::kColorSpace> {
public:
  ~CPDFColorSpace() override = default;
  // Every array.
  static bool Verify(ObjectTable* doc, CPDFObject* value) { return ResourceRoot::Verify(doc, value); }
  // The family name (element 0), or null.
  const CPDFName* Family() const;

protected:
  CPDFColorSpace() = default;
  static bool Passes(ObjectTable* doc, CPDFObject* value, const ColorSpaceRules& rules);
  void RealizeElementsBy(ObjectTable* doc, const ColorSpaceRules& rules);
  bool WriteFamily(const ColorSpaceRules& rules);
};

}  // namespace koyo

// A colour space class Class of the rules Class::Rules().
#define KOYO_COLOR_SPACE(Class)                                                                       \
  class Class : public ::koyo::CPDFColorSpace {                                                       \
  public:                                                                                             \
    static const ::koyo::ColorSpaceRules& Rules();                                                    \
    static bool Verify(::koyo::ObjectTable* doc, ::koyo::CPDFObject* value) {                         \
      return CPDFColorSpace::Verify(doc, value) && Passes(doc, value, Rules());                       \
    }                                                                                                 \
    bool Realize(::koyo::ObjectTable* doc, ::koyo::CPDFObject* value) noexcept {                      \
      return ::koyo::RealizeStruct(*this, doc, value, [&] { RealizeElementsBy(doc, Rules()); });     \
    }                                                                                                 \
    /* An array holding the family name alone. */                                                    \
    bool Create(::koyo::ObjectTable* doc) {                                                           \
      SetDoc(doc);                                                                                    \
      return WriteFamily(Rules());                                                                    \
    }                                                                                                 \
    KOYO_RESOURCE(Class, ::koyo::CPDFArray, "CS")                                                     \
  };

namespace koyo {

KOYO_COLOR_SPACE(CPDFDevGrayCS)
KOYO_COLOR_SPACE(CPDFDevRGBCS)
KOYO_COLOR_SPACE(CPDFDevCMYKCS)
KOYO_COLOR_SPACE(CPDFCalGrayCS)
KOYO_COLOR_SPACE(CPDFCalRGBCS)
KOYO_COLOR_SPACE(CPDFLabCS)
KOYO_COLOR_SPACE(CPDFICCBasedCS)
KOYO_COLOR_SPACE(CPDFSeparationCS)
KOYO_COLOR_SPACE(CPDFDeviceNCS)
KOYO_COLOR_SPACE(CPDFIndexedCS)
KOYO_COLOR_SPACE(CPDFPatternCS)

// The DeviceN attributes: Colorants, a dictionary of colour spaces.
class CPDFColorDict : public DataDict {
  KOYO_RULED(CPDFColorDict, DataDict)
  KOYO_GET(CPDFDict, Colorants)
  KOYO_STRUCT_COPY(CPDFColorDict, CPDFDict)
};

// The colour space factory; candidates DevGray 0x1, DevRGB 0x2, DevCMYK 0x4,
// CalGray 0x8, CalRGB 0x10, Lab 0x20, ICCBased 0x40, Separation 0x80,
// DeviceN 0x100, Indexed 0x200, Pattern 0x400.
CPDFResource* MakeColorSpace(ObjectTable* doc, CPDFObject* value, int32_t mask);
// The factory as a maker of entry realization (StructFactory.h FactoryEntry).
CPDFObject* ColorSpaceEntry(ObjectTable* doc, CPDFObject* value);

}  // namespace koyo
