/*
 * Checks an Encrypt dictionary through the standard handler and realizes it with P as an integer.
 */
#include "koyo/security/CPDFEncryptDict.h"

#include "koyo/security/StandardSecurity.h"
#include "koyo/structure/StructRealize.h"
#include "koyo/structure/StructVerify.h"

namespace koyo {

bool CPDFEncryptDict::Verify(ObjectTable* doc, CPDFObject* value) {
  // A null result from DictOf fails without calling the handler.
  const CPDFDict* dict = DictOf(value);
  return dict && StandardSecurity::Verify(doc, *dict);
}

bool CPDFEncryptDict::Realize(ObjectTable* doc, CPDFObject* value) noexcept {
  return RealizeStruct(*this, doc, value, [&] { RealizeEntries(doc, *this, {{"P", kAnyNumber, MakeInt}}); });
}

}  // namespace koyo
