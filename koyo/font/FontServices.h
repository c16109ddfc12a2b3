// What fonts need from the library instance that owns their document: the
// installed TrueType fonts, named CMaps, single-byte encodings and AFM metrics,
// and the lock that guards those caches. The library instance implements it;
// font code reaches it through its document (ObjectTable::Fonts()).
#pragma once
#include <cstdint>
#include <vector>

#include "koyo/platform/Lock.h"
#include "koyo/resource/AFMFile.h"
#include "koyo/resource/CMapFile.h"
#include "koyo/resource/EncodingTable.h"
#include "koyo/sysfont/TrueTypeInfoSource.h"

namespace koyo {

class CPDFFontDesc;

class FontServices : public TrueTypeInfoSource {
public:
  // Each lookup takes the lock for its whole run and returns a cached object
  // owned by the services, or null when there is none.
  virtual CMapFile* GetCMap(const char* name) = 0;
  virtual EncodingTable* GetEncodingTable(const char* name) = 0;
  virtual AFMFile* GetAFM(const char* name) = 0;
  // The shared descriptor of a standard font, built from its AFM metrics on
  // the first request; null when there are no such metrics or they describe a
  // CID font.
  virtual CPDFFontDesc* GetStdFontDesc(const char* name) = 0;
  // The advances a proportional CID font made from face writes into its W
  // array (CIDWidthCache::Get), read on the first request and kept for the
  // services' lifetime; baseFont names the face in a failure (thrown).
  virtual const std::vector<int32_t>& GetCIDWidths(TrueTypeInfo& face, const char* baseFont) = 0;
  // Base name of the host's multi-byte CMap ("90ms-RKSJ"); "-H" or "-V"
  // follows.
  virtual const char* GetHostCMapName() const = 0;
  // Held around work on a cached object that changes it (the lookup caches of
  // a CMap, for instance).
  virtual platform::Lock& GetLock() = 0;

protected:
  ~FontServices() = default;
};

}  // namespace koyo
