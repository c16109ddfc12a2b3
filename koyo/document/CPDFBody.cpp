/*
 * Holds one section's objects, owned through unique_ptr in slots found by object number, with
 * count_ as the highest number allowed. GetObj returns an object only when the slot's stored
 * reference equals the one asked for; DeleteObj and DetachObj use that check before erasing.
 */
#include "koyo/document/CPDFBody.h"

#include <limits>

namespace koyo {

bool CPDFBody::Create(CPDFDoc* doc, const CPDFBody* previous) {
  Attach(doc);
  slots_.Clear();
  count_ = 0;
  // With a previous body of 40 slots, the new body is empty with a count of 40.
  return previous ? Resize(previous->Count()) : true;
}

bool CPDFBody::Resize(int32_t count) {
  if (count < 0) return false;
  if (count < count_) slots_.EraseAbove(count);
  count_ = count;
  return true;
}

CPDFObject* CPDFBody::GetObj(const CPDFObjRef& ref) const {
  if (!ref.IsValid() || ref.GetObjNum() < 1 || ref.GetObjNum() > count_) return nullptr;
  const Slot* slot = slots_.Find(ref.GetObjNum());
  if (!slot || slot->ref != ref) return nullptr;
  return slot->obj.get();
}

bool CPDFBody::SetObj(const CPDFObjRef& ref, CPDFObject* obj) {
  if (!ref.IsValid() || ref.GetObjNum() < 1 || ref.GetObjNum() > count_) return false;
  Slot& slot = slots_[ref.GetObjNum()];
  slot.ref = ref;
  // Resetting to the pointer already held would destroy the object the slot still keeps.
  if (slot.obj.get() != obj) slot.obj.reset(obj);
  return true;
}

bool CPDFBody::AddObj(CPDFObject* obj, CPDFObjRef* out) {
  // Checked first so that count_ + 1 cannot overflow int32_t.
  if (count_ == std::numeric_limits<int32_t>::max()) return false;
  CPDFObjRef ref(count_ + 1, 0);
  ++count_;
  Slot& slot = slots_[ref.GetObjNum()];
  slot.ref = ref;
  slot.obj.reset(obj);
  if (out) *out = ref;
  return true;
}

void CPDFBody::DeleteObj(const CPDFObjRef& ref) {
  if (GetObj(ref)) slots_.Erase(ref.GetObjNum());
}

CPDFObject* CPDFBody::DetachObj(const CPDFObjRef& ref) {
  if (!GetObj(ref)) return nullptr;
  // Released before Erase so that erasing the slot does not destroy the object handed to the
  // caller.
  CPDFObject* obj = slots_.Find(ref.GetObjNum())->obj.release();
  slots_.Erase(ref.GetObjNum());
  return obj;
}

}  // namespace koyo
