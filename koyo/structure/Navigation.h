// The navigation structures: explicit and named destinations, outlines,
// article threads and their beads, name and number trees and the catalog's
// name dictionary, page labels, the catalog's URI and viewer preferences.
// The walks over chains and trees are bounded and fail on a loop.
#pragma once
#include "koyo/structure/CPDFRect.h"
#include "koyo/structure/StructRules.h"

namespace koyo {

// [page /XYZ left top zoom], [page /Fit], [page /FitR l b r t]...
class CPDFDestination : public StructRoot<CPDFDataStruct, CPDFArray> {
public:
  // Element 1 a name; the elements its view needs present and numbers (XYZ:
  // numbers or nulls); an unknown view passes.
  static bool Verify(ObjectTable* doc, CPDFObject* value);
  bool Realize(ObjectTable* doc, CPDFObject* value) noexcept { return RealizePlain(*this, doc, value); }
  KOYO_STRUCT_COPY(CPDFDestination, CPDFArray)
};

class CPDFNamedDest : public DataDict {
  KOYO_RULED(CPDFNamedDest, DataDict)
  KOYO_GET_SET(CPDFDestination, D)
  KOYO_STRUCT_COPY(CPDFNamedDest, CPDFDict)
};

class CPDFOutlineItem;
// The outline root: First is the first of a chain of items linked by Next,
// each item's First the first of its children.
class CPDFOutlines : public DocDict {
  KOYO_RULED(CPDFOutlines, DocDict)
  KOYO_GET_SET(CPDFObject, Count)
  KOYO_GET(CPDFOutlineItem, First)
};
class CPDFOutlineItem : public DocDict {
  KOYO_RULED(CPDFOutlineItem, DocDict)
  KOYO_GET_SET(CPDFObject, Title)
  KOYO_GET_SET(CPDFDestination, Dest)
  KOYO_GET_SET(CPDFObject, A)
  KOYO_GET_SET(CPDFObject, Count)
  KOYO_GET(CPDFOutlineItem, Next)
  KOYO_GET(CPDFOutlineItem, First)
};
// Longest chain of siblings an outline walk follows.
inline constexpr int32_t kMaxOutlineItems = 1 << 20;

class CPDFBead : public DocDict {
  KOYO_RULED(CPDFBead, DocDict)
  KOYO_GET_SET(CPDFRect, R)
};
// A thread: F, the first bead of a ring linked by N.
class CPDFThread : public DocDict {
  KOYO_RULED(CPDFThread, DocDict)
  KOYO_GET_SET(CPDFDict, I)
  KOYO_GET(CPDFBead, F)
};
// Most beads a thread walk follows.
inline constexpr int32_t kMaxBeads = 1 << 20;

class CPDFNameTreeNode : public DataDict {
  KOYO_RULED(CPDFNameTreeNode, DataDict)
  KOYO_GET(CPDFArray, Kids)
  KOYO_GET(CPDFArray, Names)
  KOYO_STRUCT_COPY_WITHOUT(CPDFNameTreeNode, CPDFDict, "Kids", "Names")
};
class CPDFNumTreeNode : public DataDict {
  KOYO_RULED(CPDFNumTreeNode, DataDict)
  KOYO_GET(CPDFArray, Kids)
  KOYO_GET(CPDFArray, Nums)
  KOYO_STRUCT_COPY_WITHOUT(CPDFNumTreeNode, CPDFDict, "Kids", "Nums")
};
// Calls leaf(doc, array, index) for the value at each odd index of the leaf
// arrays (Names or Nums) of the tree under root, depth first. A node met
// twice, a tree deeper than kMaxRealizeDepth or a leaf value that cannot be
// resolved throws StructFailure.
void WalkTreeLeaves(ObjectTable* doc, CPDFDict& root, const char* leafKey,
                    void (*leaf)(ObjectTable* doc, CPDFArray& leaves, int32_t index));

class CPDFNameDict : public DocDict {
  KOYO_RULED(CPDFNameDict, DocDict)
  KOYO_GET_SET(CPDFNameTreeNode, Dests)
  KOYO_GET_SET(CPDFNameTreeNode, Pages)
  KOYO_GET_SET(CPDFNameTreeNode, Templates)
  KOYO_GET_SET(CPDFNameTreeNode, URLS)
  KOYO_GET_SET(CPDFNameTreeNode, IDS)
  KOYO_GET_SET(CPDFNameTreeNode, JavaScript)
  KOYO_GET_SET(CPDFNameTreeNode, AP)
  KOYO_STRUCT_COPY(CPDFNameDict, CPDFDict)
};

class CPDFPageLabelDict : public DocDict {
  KOYO_RULED(CPDFPageLabelDict, DocDict)
  KOYO_GET_SET(CPDFObject, P)
  KOYO_GET_SET(CPDFObject, St)
  KOYO_STRUCT_COPY(CPDFPageLabelDict, CPDFDict)
};
// A number tree realized, its leaf values that are page label dictionaries
// realized in place (the catalog's PageLabels).
CPDFObject* PageLabelsEntry(ObjectTable* doc, CPDFObject* value);

class CPDFURIDict : public DocDict {
  KOYO_RULED(CPDFURIDict, DocDict)
  KOYO_GET(CPDFObject, Base)
  KOYO_STRUCT_COPY(CPDFURIDict, CPDFDict)
};
class CPDFViewPref : public DocDict {
  KOYO_RULED(CPDFViewPref, DocDict)
  KOYO_STRUCT_COPY(CPDFViewPref, CPDFDict)
};

}  // namespace koyo
