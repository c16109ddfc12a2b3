// Page content as a list of graphic objects in drawing order: built with the
// adding operations or read from content stream text, and written back as
// content stream text into a stream.
#pragma once
#include <cstddef>
#include <cstdint>

#include "koyo/content/CPDFGraphObj.h"
#include "koyo/object/TempList.h"

namespace koyo {

class CPDFException;
class CPDFStream;
class StreamSave;

class CPDFGraphObjs : public TempList<CPDFGraphObj*> {
public:
  // q nested deeper than this in text being read is refused.
  static constexpr int32_t kMaxSaveDepth = 1024;

  CPDFGraphObjs() : TempList<CPDFGraphObj*>(DeleteGraphObj) {}

  // Each makes a new object, appends it and returns the list; null when it
  // cannot be made.
  CPDFGraphObjs* AddSave();
  CPDFGraphObjs* AddRestore();
  CPDFGraphObjs* AddLineWidth(float width);
  CPDFGraphObjs* AddStrokeGray(float gray);
  // A new empty text object, appended; null when it cannot be made.
  CPDFTextObject* AddTextObject();

  // Appends an object, which the list owns from here on (also when appending
  // fails: it is then destroyed).
  bool Append(CPDFGraphObj* obj);

  // Replaces the list by the objects of content text (size bytes at data).
  // Operators between BT and ET go into one text object; a compatibility
  // section becomes BX and an EX holding its raw text; an inline image keeps
  // its parameters and bytes. False for malformed text (the parser's
  // failures; also "invalidtoken: BT" for BT inside a text object,
  // "invalidtoken: ET" for ET outside one, "ioerror" for text that ends inside
  // one, "limitcheck" for q nested deeper than kMaxSaveDepth), with the list
  // left empty and the failure in error when given (when still empty).
  bool Read(const char* data, size_t size, CPDFException* error);

  // Writes the list as content text.
  void Write(StreamSave& out) const;

  // Makes the written list the stream's whole data, without filters. False on
  // failure, with the stream left empty and unfiltered and the failure in
  // error when given (when still empty).
  bool UpdateContents(CPDFStream* stream, CPDFException* error);
};

}  // namespace koyo
