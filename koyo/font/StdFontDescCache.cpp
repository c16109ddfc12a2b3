/*
 * Keeps one descriptor per standard font name. Get looks in the map first, and only on a miss does
 * Build make one from the AFM metrics. The map then owns the new descriptor, so the returned
 * pointer lives as long as the cache.
 */
#include "koyo/font/StdFontDescCache.h"

#include <new>

#include "koyo/object/CPDFInt.h"
#include "koyo/resource/AFMFile.h"

namespace koyo {

std::unique_ptr<CPDFFontDesc> StdFontDescCache::Build(const std::string& name, const AFMFile& afm) {
  if (afm.isCIDFont) return nullptr;
  auto* bbox = new (std::nothrow) CPDFRect(afm.fontBBox[0], afm.fontBBox[1], afm.fontBBox[2], afm.fontBBox[3]);
  if (!bbox) return nullptr;
  auto desc = std::make_unique<CPDFFontDesc>();
  const int32_t flags = afm.isFixedPitch ? CPDFFontDesc::kNonsymbolic | CPDFFontDesc::kFixedPitch
                                         : CPDFFontDesc::kNonsymbolic;
  if (!desc->Create(nullptr, afm.ascender, afm.capHeight, afm.descender, flags, bbox, name.c_str(),
                    afm.italicAngle, afm.stemV) ||
      !desc->Set_XHeight(new (std::nothrow) CPDFInt(afm.xHeight))) {
    return nullptr;
  }
  return desc;
}

// A hit returns the cached descriptor whatever afm is. A failed build is not stored, so a later
// call for the same name tries again.
CPDFFontDesc* StdFontDescCache::Get(const std::string& name, const AFMFile* afm) {
  if (auto it = descs_.find(name); it != descs_.end()) return it->second.get();
  if (!afm) return nullptr;
  std::unique_ptr<CPDFFontDesc> desc = Build(name, *afm);
  if (!desc) return nullptr;
  CPDFFontDesc* kept = desc.get();
  descs_.emplace(name, std::move(desc));
  return kept;
}

}  // namespace koyo
