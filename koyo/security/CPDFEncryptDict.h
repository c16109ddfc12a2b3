// The trailer's Encrypt dictionary of the standard security handler: the
// handler's name, its version and revision, the password check strings, the
// permission bits, and (from version 4 on) the crypt filters.
#pragma once
#include "koyo/object/CPDFBool.h"
#include "koyo/object/CPDFDict.h"
#include "koyo/object/CPDFInt.h"
#include "koyo/object/CPDFName.h"
#include "koyo/object/CPDFNumber.h"
#include "koyo/object/CPDFString.h"
#include "koyo/structure/CPDFDocStruct.h"
#include "koyo/structure/StructAccess.h"

namespace koyo {

class CPDFEncryptDict : public CPDFDocStruct, public CPDFDict {
public:
  CPDFEncryptDict() = default;
  ~CPDFEncryptDict() override = default;

  // Filter is a name; for "Standard", R is a number and O and U are strings;
  // in every case P is a number.
  static bool Verify(ObjectTable* doc, CPDFObject* value);
  // A numeric P becomes an integer.
  bool Realize(ObjectTable* doc, CPDFObject* value) noexcept;

  KOYO_GET(CPDFName, Filter)
  KOYO_GET(CPDFNumber, R)
  KOYO_GET(CPDFNumber, V)
  KOYO_GET(CPDFString, O)
  KOYO_GET(CPDFString, U)
  KOYO_GET_SET(CPDFInt, P)
  KOYO_GET(CPDFNumber, Length)
  KOYO_GET(CPDFString, OE)
  KOYO_GET(CPDFString, UE)
  KOYO_GET(CPDFString, Perms)
  KOYO_GET(CPDFDict, CF)
  KOYO_GET(CPDFName, StmF)
  KOYO_GET(CPDFName, StrF)
  KOYO_GET(CPDFBool, EncryptMetadata)
};

}  // namespace koyo
