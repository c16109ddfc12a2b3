// The catalog: the root of a document's structure (the trailer's Root), with
// the page tree root under Pages.
#pragma once
#include "koyo/object/CPDFArray.h"
#include "koyo/object/CPDFDict.h"
#include "koyo/structure/CPDFDocStruct.h"
#include "koyo/structure/Actions.h"
#include "koyo/structure/CPDFPages.h"
#include "koyo/structure/Forms.h"
#include "koyo/structure/Navigation.h"
#include "koyo/structure/StructAccess.h"

namespace koyo {

class CPDFCatalog : public CPDFDocStruct, public CPDFDict {
public:
  CPDFCatalog() = default;
  ~CPDFCatalog() override = default;

  KOYO_STATIC_NAME(Name_Catalog, "Catalog")

  // Type is the name Catalog and Pages a dictionary.
  static bool Verify(ObjectTable* doc, CPDFObject* value);
  // Type, and an empty page tree root as a new indirect object under Pages.
  bool Create(ObjectTable* doc);
  // Realizes the page tree root (which must be present and resolvable); its
  // kids are left to the page walks. Unless the minimal or no-resources
  // option is set, also the destinations, outlines, threads, form, name
  // dictionary, open action, URI, viewer preferences and page labels.
  bool Realize(ObjectTable* doc, CPDFObject* value) noexcept;
  bool SetType();

  KOYO_GET_SET(CPDFPages, Pages)
  KOYO_GET(CPDFDict, Dests)
  KOYO_GET(CPDFArray, Threads)
  KOYO_GET(CPDFObject, OpenAction)
  KOYO_GET_SET(CPDFOutlines, Outlines)
  KOYO_GET_SET(CPDFAcroFormDict, AcroForm)
  KOYO_GET_SET(CPDFNameDict, Names)
  KOYO_GET_SET(CPDFURIDict, URI)
  KOYO_GET_SET(CPDFViewPref, ViewerPreferences)
  KOYO_GET_SET(CPDFNumTreeNode, PageLabels)
  // OpenAction in its two forms: a destination or an action.
  KOYO_SET(CPDFDestination, OpenAction)
  KOYO_SET(CPDFAction, OpenAction)
};

}  // namespace koyo
