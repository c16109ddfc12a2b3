// FileSpec dictionaries and what they carry: embedded files and their
// parameters, Mac file information, the Windows launch parameters.
#pragma once
#include "koyo/structure/StructRules.h"

namespace koyo {

class CPDFEmbedFileParams : public DataDict {
  KOYO_RULED(CPDFEmbedFileParams, DataDict)
  KOYO_GET_SET(CPDFDict, Mac)
  KOYO_GET_SET(CPDFObject, ModDate)
  KOYO_GET_SET(CPDFObject, CreationDate)
  KOYO_GET_SET(CPDFObject, Size)
  KOYO_STRUCT_COPY(CPDFEmbedFileParams, CPDFDict)
};
class CPDFEmbedFile : public DataStream {
  KOYO_RULED(CPDFEmbedFile, DataStream)
  KOYO_GET_SET(CPDFEmbedFileParams, Params)
  KOYO_STRUCT_COPY(CPDFEmbedFile, CPDFStream)
};
class CPDFFileSpec : public DataDict {
  KOYO_RULED(CPDFFileSpec, DataDict)
  KOYO_GET(CPDFDict, EF)
  KOYO_GET(CPDFDict, RF)
  KOYO_STRUCT_COPY(CPDFFileSpec, CPDFDict)
};
class CPDFMacFileInfo : public DataDict {
  KOYO_RULED(CPDFMacFileInfo, DataDict)
  KOYO_STRUCT_COPY(CPDFMacFileInfo, CPDFDict)
};
class CPDFWinLaunch : public DocDict {
  KOYO_RULED(CPDFWinLaunch, DocDict)
  KOYO_STRUCT_COPY(CPDFWinLaunch, CPDFDict)
};

}  // namespace koyo
