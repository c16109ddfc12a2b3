// The primary hint stream of a linearized file. Its dictionary says where
// each hint table starts in the decoded data: the page offset table at the
// start, then S (shared objects) and the optional tables T (thumbnails), O
// (outlines), A (thread information), E (named destinations), V (interactive
// form), I (information dictionary) and C (logical structure). The data
// stays as read; the document keeps the stream for those who need it.
#pragma once
#include <cstdint>
#include <string>

#include "koyo/object/CPDFInt.h"
#include "koyo/structure/StructRules.h"

namespace koyo {

// The fixed header of the page offset hint table: the least values of the
// per-page items and how many bits each page's difference from them takes.
struct PageOffsetHeader {
  uint32_t minObjects = 0;        // objects in a page
  uint32_t firstPageOffset = 0;   // where the first page's page object is
  uint16_t objectsBits = 0;
  uint32_t minPageLength = 0;     // bytes of a page
  uint16_t pageLengthBits = 0;
  uint32_t minContentOffset = 0;  // of the content stream, from the page's start
  uint16_t contentOffsetBits = 0;
  uint32_t minContentLength = 0;
  uint16_t contentLengthBits = 0;
  uint16_t sharedCountBits = 0;   // shared objects a page refers to
  uint16_t sharedIdBits = 0;
  uint16_t numeratorBits = 0;     // the fraction of a shared object needed first
  uint16_t denominator = 0;
};

class CPDFHintStream : public DocStream {
  KOYO_RULED(CPDFHintStream, DocStream)

  KOYO_GET_SET(CPDFInt, P)
  KOYO_GET_SET(CPDFInt, S)
  KOYO_GET_SET(CPDFInt, T)
  KOYO_GET_SET(CPDFInt, O)
  KOYO_GET_SET(CPDFInt, A)
  KOYO_GET_SET(CPDFInt, E)
  KOYO_GET_SET(CPDFInt, V)
  KOYO_GET_SET(CPDFInt, I)
  KOYO_GET_SET(CPDFInt, C)

  // Decodes the stream and reads the page offset table's header from the
  // start of the data; on false, why says what is missing.
  bool ReadPageOffsetHeader(PageOffsetHeader& header, std::string& why) const;
  // Bytes of the page offset table's header.
  static constexpr size_t kPageOffsetHeaderSize = 36;

  KOYO_STRUCT_COPY(CPDFHintStream, CPDFStream)
};

}  // namespace koyo
