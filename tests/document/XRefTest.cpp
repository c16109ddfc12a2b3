// The free list of a cross-reference section and the slots of a body.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "koyo/document/CPDFBody.h"
#include "koyo/document/CPDFXRef.h"
#include "koyo/object/CPDFException.h"
#include "koyo/object/CPDFInt.h"
#include "koyo/object/StrLoad.h"

namespace koyo {
namespace {

// A section with entries 1..count in use.
std::unique_ptr<CPDFXRef> MakeSection(int32_t count) {
  // Each AddEntry hands out the next number from 1 upward, so a section made with count 12 has
  // entries 1 to 12 that Link and the tests can free by number.
  auto xref = std::make_unique<CPDFXRef>();
  xref->Create(nullptr, nullptr);
  for (int32_t i = 0; i < count; ++i) {
    int32_t n = 0;
    EXPECT_TRUE(xref->AddEntry(&n));
    EXPECT_EQ(n, i + 1);
  }
  return xref;
}

// Frees the numbers of chain by hand, linked in the given order.
void Link(CPDFXRef& xref, const std::vector<int32_t>& chain) {
  // The free head is the first number of the chain, or 0 for an empty one, and each freed entry's
  // offset holds the next free number, with 0 ending the list; for {3, 9} the head is 3, entry 3
  // points to 9 and entry 9 to 0.
  xref.SetFreeHead(chain.empty() ? 0 : chain.front());
  for (size_t i = 0; i < chain.size(); ++i) {
    XRefEntry* e = xref.GetEntry(chain[i]);
    ASSERT_NE(e, nullptr);
    e->inUse = 0;
    e->offset = i + 1 < chain.size() ? chain[i + 1] : 0;
  }
}

// Follows the free list from the head through each entry's offset until 0; the cap of 100 ends a
// looping list and a missing entry ends it early.
std::vector<int32_t> Walk(const CPDFXRef& xref) {
  std::vector<int32_t> out;
  int32_t n = xref.GetFreeHead();
  while (n != 0 && out.size() < 100) {
    out.push_back(n);
    const XRefEntry* e = xref.GetEntry(n);
    if (!e) break;
    n = static_cast<int32_t>(e->offset);
  }
  return out;
}

TEST(FreeList, FreeingLinksInAscendingOrderOneGenerationUp) {
  struct Case {
    std::vector<int32_t> before;
    int32_t freed;
    std::vector<int32_t> after;
  } cases[] = {
      {{3, 9}, 7, {3, 7, 9}},
      {{3, 9}, 1, {1, 3, 9}},
      {{3, 9}, 10, {3, 9, 10}},
      {{}, 4, {4}},
  };
  for (const Case& c : cases) {
    auto owner = MakeSection(12);
    CPDFXRef& xref = *owner;
    Link(xref, c.before);
    // The generation is read before freeing so the rise of exactly one can be checked, and checked
    // again after the second free, which must not raise it further.
    int32_t gen = xref.GetEntry(c.freed)->genNum;
    // Freeing 7 with the list {3, 9} must place it between them, giving 3, 7, 9 rather than
    // putting it at the head.
    xref.FreeEntry(c.freed);
    EXPECT_EQ(Walk(xref), c.after);
    EXPECT_EQ(xref.GetEntry(c.freed)->genNum, gen + 1);
    EXPECT_FALSE(xref.GetEntry(c.freed)->inUse);
    // Freeing it again changes nothing.
    xref.FreeEntry(c.freed);
    EXPECT_EQ(Walk(xref), c.after);
    EXPECT_EQ(xref.GetEntry(c.freed)->genNum, gen + 1);
  }
}

TEST(FreeList, UpdatingUnlinksWhereverTheEntrySits) {
  for (int32_t target : {3, 7, 9}) {
    auto owner = MakeSection(12);
    CPDFXRef& xref = *owner;
    Link(xref, {3, 7, 9});
    // The target is taken off the list whether it is the head (3), in the middle (7) or the tail
    // (9), and its offset, which held the link, is cleared.
    EXPECT_TRUE(xref.UpdateEntry(target));
    std::vector<int32_t> rest;
    for (int32_t n : {3, 7, 9}) {
      if (n != target) rest.push_back(n);
    }
    EXPECT_EQ(Walk(xref), rest);
    EXPECT_TRUE(xref.GetEntry(target)->inUse);
    EXPECT_EQ(xref.GetEntry(target)->offset, 0);
  }
  auto owner = MakeSection(12);
    CPDFXRef& xref = *owner;
  EXPECT_TRUE(xref.UpdateEntry(5));   // in use already
  EXPECT_FALSE(xref.UpdateEntry(20));  // no entry
  // An entry marked free by hand but never linked cannot be found on the list, so UpdateEntry
  // reports false.
  xref.GetEntry(5)->inUse = 0;        // free but not on the list
  EXPECT_FALSE(xref.UpdateEntry(5));
}

TEST(FreeList, DamagedListsEndTheWalk) {
  // 3 -> 5 -> 3 loops; 4 -> 2 turns back; 6 -> 8 names an entry in use.
  for (const std::vector<int32_t>& damaged : {std::vector<int32_t>{3, 5, 3}, std::vector<int32_t>{4, 2},
                                              std::vector<int32_t>{6, 8}}) {
    auto owner = MakeSection(12);
    CPDFXRef& xref = *owner;
    // Only the entries before the last number of each chain are marked free, so {6, 8} leaves 8 in
    // use while 6 points at it.
    xref.SetFreeHead(damaged[0]);
    for (size_t i = 0; i + 1 < damaged.size(); ++i) {
      XRefEntry* e = xref.GetEntry(damaged[i]);
      e->inUse = 0;
      e->offset = damaged[i + 1];
    }
    // Freeing still marks entry 10 free on a damaged list, while entry 11, which the walk never
    // reaches, cannot be taken back.
    xref.FreeEntry(10);
    EXPECT_FALSE(xref.GetEntry(10)->inUse);
    xref.GetEntry(11)->inUse = 0;
    EXPECT_FALSE(xref.UpdateEntry(11));  // not reachable: the walk stops
  }
}

TEST(FreeList, SlotsAreBoundedByTheCount) {
  auto owner = MakeSection(3);
  CPDFXRef& xref = *owner;
  XRefEntry e;
  e.objNum = 4;
  // With a count of 3, number 4 and number 0 are both rejected, and GetEntry gives null for 0 and
  // for negative numbers.
  EXPECT_FALSE(xref.SetEntry(e));
  e.objNum = 0;
  EXPECT_FALSE(xref.SetEntry(e));
  EXPECT_EQ(xref.GetEntry(0), nullptr);
  EXPECT_EQ(xref.GetEntry(-1), nullptr);
  // A huge count costs nothing until entries exist.
  EXPECT_TRUE(xref.Resize(2000000000));
  e.objNum = 1999999999;
  EXPECT_TRUE(xref.SetEntry(e));
  // Entries are held only for the numbers set, so after the huge Resize there are 3 entries from
  // MakeSection plus the one at 1999999999; Resize(2) then drops 3 and the far one.
  EXPECT_EQ(xref.GetEntries().size(), 4u);
  EXPECT_TRUE(xref.Resize(2));
  EXPECT_EQ(xref.GetEntries().size(), 2u);
}

// Entries in their usual 20-byte form are read straight from the buffer; any
// buffer size, and entries in other spacing, must read the same.
TEST(XRef, SectionReadsAlikeInEveryBufferSize) {
  // Two subsections, 0 3 and 7 2; entries 2 and 8 break the 20-byte form with a trailing space,
  // extra spaces and a comment between their fields.
  const std::string text =
      "xref\n0 3\n0000000002 65535 f\r\n0000000017 00000 n\r\n0000000000 00001 f \n"
      "7 2\n0000000123 00002 n\n0000000456   00000 %x\n n\r\n"
      "trailer\n<< >>";
  // Every buffer size from 1 to one past the text puts a buffer edge inside each entry at some
  // point.
  for (int32_t size = 1; size <= static_cast<int32_t>(text.size()) + 1; ++size) {
    StrLoad in;
    ASSERT_TRUE(in.Open(text.data(), static_cast<int64_t>(text.size()), size));
    CPDFXRef xref;
    xref.Create(nullptr, nullptr);
    ASSERT_NO_THROW(xref.Serialize(in)) << size;
    // Reading must stop just before the trailer keyword, leaving it for the caller.
    EXPECT_EQ(in.Tell(), static_cast<int64_t>(text.find("trailer"))) << size;
    EXPECT_EQ(xref.GetFreeHead(), 2) << size;
    EXPECT_EQ(xref.Count(), 8) << size;
    std::string seen;
    for (const auto& [number, e] : xref.GetEntries()) {
      seen += std::to_string(number) + ":" + std::to_string(e.objNum) + "/" + std::to_string(e.genNum) + "/" +
              std::to_string(e.offset) + (e.inUse ? "n " : "f ");
    }
    // Entry 0 is not listed: its offset 2 became the free head, while free entry 2 keeps
    // generation 1.
    EXPECT_EQ(seen, "1:1/0/17n 2:2/1/0f 7:7/2/123n 8:8/0/456n ") << size;
  }
  // A bad entry fails in the same way whether or not it fills the buffer.
  const std::string bad = "xref\n1 2\n0000000017 00000 n\r\n0000000017 00000 nx\r\ntrailer\n";
  for (int32_t size : {1, 7, 64, 4096}) {
    StrLoad in;
    ASSERT_TRUE(in.Open(bad.data(), static_cast<int64_t>(bad.size()), size));
    CPDFXRef xref;
    xref.Create(nullptr, nullptr);
    try {
      xref.Serialize(in);
      ADD_FAILURE() << "no failure, buffer " << size;
    } catch (const CPDFException& e) {
      // The damaged last entry is reported by its token, whatever the buffer size.
      EXPECT_EQ(e.Factor, "invalidtoken: nx") << size;
    }
  }
}

TEST(Body, SlotsMatchNumberAndGeneration) {
  CPDFBody body;
  body.Create(nullptr, nullptr);
  CPDFObjRef ref;
  auto* one = new CPDFInt(1);
  ASSERT_TRUE(body.AddObj(one, &ref));
  EXPECT_EQ(ref, CPDFObjRef(1, 0));
  EXPECT_EQ(body.GetObj(CPDFObjRef(1, 0)), one);
  // A lookup needs the generation as well as the number, so 1 1 finds nothing.
  EXPECT_EQ(body.GetObj(CPDFObjRef(1, 1)), nullptr);
  auto* two = new CPDFInt(2);
  EXPECT_FALSE(body.SetObj(CPDFObjRef(2, 0), two));  // beyond the slots
  EXPECT_TRUE(body.Resize(5));
  EXPECT_TRUE(body.SetObj(CPDFObjRef(2, 0), two));
  EXPECT_EQ(body.DetachObj(CPDFObjRef(2, 1)), nullptr);
  // DetachObj gives the object back without destroying it, so the caller deletes it.
  CPDFObject* detached = body.DetachObj(CPDFObjRef(2, 0));
  EXPECT_EQ(detached, two);
  delete detached;
  EXPECT_TRUE(body.SetObj(CPDFObjRef(1, 0), one));  // the same object: kept, not destroyed
  EXPECT_EQ(static_cast<CPDFInt*>(body.GetObj(CPDFObjRef(1, 0)))->GetInt(), 1);
  body.DeleteObj(CPDFObjRef(1, 0));
  EXPECT_EQ(body.GetObj(CPDFObjRef(1, 0)), nullptr);
}

}  // namespace
}  // namespace koyo
