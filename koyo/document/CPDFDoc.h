// One open PDF or FDF file: its header, its sections (body, cross-reference
// section and trailer of each, newest first, with an empty update section of
// its own at the head) and the object table that loads indirect objects from
// the file on demand and keeps changed and new ones in the update section.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "koyo/document/CPDFBody.h"
#include "koyo/document/CPDFHeader.h"
#include "koyo/document/CPDFSaveState.h"
#include "koyo/document/CPDFTrailer.h"
#include "koyo/document/CPDFXRef.h"
#include "koyo/object/CPDFException.h"
#include "koyo/object/ObjectTable.h"

namespace koyo {

class CPDFHintStream;
class CPDFInfoDict;
class CPDFLineaParams;
class CPDFPage;
class CPDFPages;
class DocumentLibrary;
class FileLoad;
class SecurityHandler;
struct ObjectKey;
struct RecoveryFindings;
class StreamLoad;
class StreamSave;

class CPDFDoc : public ObjectTable {
public:
  // Longest chain of objects whose reading needs another object first (a
  // stream whose Length is indirect, and so on).
  static constexpr int32_t kMaxLoadDepth = 32;
  // Bytes at the end of the file searched per window for "startxref", and the
  // number of windows.
  static constexpr int64_t kStartXRefWindow = 32;
  static constexpr int32_t kStartXRefWindows = 10;

  CPDFDoc();
  ~CPDFDoc() override;
  CPDFDoc(const CPDFDoc&) = delete;
  CPDFDoc& operator=(const CPDFDoc&) = delete;

  // Opens the file at path for library (may be null) and reads its structure;
  // password may be null. On false the error record holds the cause and the
  // document holds nothing.
  bool Open(DocumentLibrary* library, const char* path, const char* password);
  // Releases everything the document holds and closes its file. The error
  // record stays.
  void Close();
  // Reads the header and every section, newest first, from in.
  bool Serialize(StreamLoad& in);

  // Encryption. A document whose trailer has an Encrypt dictionary opens
  // when the empty user password, or the password given to Open (user or
  // owner), passes the standard security handler's check; its strings and
  // streams are then decrypted as objects are read and encrypted with the
  // same key as they are written.
  bool IsEncrypted() const { return security_ != nullptr; }
  const SecurityHandler* GetSecurity() const { return security_.get(); }
  // The handler in words for reports ("AES-256, revision 6"); empty when not encrypted.
  std::string DescribeSecurity() const;
  // The key of the object ref in scratch, or null when its strings and
  // streams are not encrypted.
  const ObjectKey* KeyFor(const CPDFObjRef& ref, ObjectKey& scratch) const;

  // The failure record of the last operation.
  const CPDFException& GetError() const { return error_; }
  void ClearError() override { error_.Clear(); }

  DocumentLibrary* GetLibrary() const { return library_; }
  const char* GetFileName() const { return fileName_.c_str(); }
  // The path of the file the objects are read from (stream bytes stay there
  // until needed); null when nothing is open.
  const char* FilePath() const override { return input_ ? fileName_.c_str() : nullptr; }
  int64_t ReadFileBytes(int64_t offset, char* out, int64_t length) const override;
  CPDFHeader* GetHeader() const { return header_.get(); }
  bool IsFDF() const override { return header_ && header_->IsFDF(); }
  bool IsLinearized() const { return linearized_ != 0; }
  // A linearized file's parameter dictionary and primary hint stream, read
  // at open (Linearization.cpp); null for any other file. The hint stream is
  // null when H does not lead to one.
  CPDFLineaParams* GetLineaParams() const { return lineaParams_.get(); }
  CPDFHintStream* GetHintStream() const { return hintStream_.get(); }
  bool IsIncremental() const { return incremental_ != 0; }
  // Where the header starts: readers accept bytes in front of it when it
  // starts within the first kHeaderWindow bytes, and every offset of the file then counts from
  // it (this document's reading and the updates it appends do the same).
  static constexpr int64_t kHeaderWindow = 1024;
  int64_t HeaderOffset() const { return headerOffset_; }
  // With recovery on (off unless set), a file whose cross-reference
  // sections or trailer cannot be read, or do not lead to its catalog, is
  // read by the objects found in it instead; its next update lists every
  // object of the file. IsRecovered says that happened.
  void SetRecoverDamaged(bool on) { recoverDamaged_ = on; }
  bool IsRecovered() const { return recovered_; }
  // With recovery on, an object whose offset does not hold its "num gen obj"
  // when it is loaded is looked for in the file instead (the file is searched
  // once); the next update lists it where it was found. The number of
  // objects found that way.
  size_t RelocatedCount() const { return relocated_.size(); }

  // The newest section's parts; null when there is none.
  CPDFBody* GetBody() const { return bodies_.empty() ? nullptr : bodies_.front().get(); }
  CPDFXRef* GetXRef() const { return xrefs_.empty() ? nullptr : xrefs_.front().get(); }
  CPDFTrailer* GetTrailer() const { return trailers_.empty() ? nullptr : trailers_.front().get(); }
  // All sections, newest first.
  const std::vector<std::unique_ptr<CPDFBody>>& GetBodies() const { return bodies_; }
  const std::vector<std::unique_ptr<CPDFXRef>>& GetXRefs() const { return xrefs_; }
  const std::vector<std::unique_ptr<CPDFTrailer>>& GetTrailers() const { return trailers_; }
  // Entries of the objects already written out by a running save.
  CPDFXRef* GetStoredObjects() const { return stored_.get(); }

  // The object table. Each public operation clears the error record first and
  // keeps the innermost failure there.

  // The indirect object ref names, loaded from the newest section that has it
  // in use; null without a failure when no section has it.
  CPDFObject* GetObj(const CPDFObjRef& ref);
  CPDFObject* LoadObj(const CPDFObjRef& ref) override { return GetObj(ref); }
  // Reads the object ref at offset of the file; the caller owns the result.
  CPDFObject* LoadObj(const CPDFObjRef& ref, int64_t offset);
  // The first loaded object under ref, newest body first (or from the second
  // with skipNewest); its body goes to body.
  CPDFObject* FindObj(const CPDFObjRef& ref, bool skipNewest, CPDFBody** body) const;
  // The first entry of number, free or in use, newest section first (or from
  // the second with skipNewest); its section goes to section.
  XRefEntry* FindEntry(int32_t number, bool skipNewest, CPDFXRef** section) const;
  // With a valid proposed reference, replaces the object loaded under it (the
  // old one is destroyed); otherwise gives obj the lowest free number of the
  // update section or a new one. The reference goes to out.
  bool RegistObj(CPDFObject* obj, const CPDFObjRef* proposed, CPDFObjRef* out) override;
  // The same with one reference for in and out.
  bool RegistObj(CPDFObject* obj, CPDFObjRef* ref) { return RegistObj(obj, ref, ref); }
  bool UpdateObj(const CPDFObjRef& ref) override;
  bool DeleteObj(const CPDFObjRef& ref) override;
  bool ReleaseObj(const CPDFObjRef& ref, bool force) override;
  // Forgets the loaded copy of an object read from the file and not changed
  // since, giving its memory back; the next use reads it again. Unlike
  // ReleaseObj it leaves every object this one refers to loaded. Refused for
  // an object of the update section (a new or changed one exists nowhere
  // else) and for one being read. True, doing nothing, when it is not loaded.
  // The caller must hold no pointer into the object.
  bool UnloadObj(const CPDFObjRef& ref);
  // Renumbering belongs to linearized saving, which this document does not run:
  // always fails.
  bool LinearizeObj(const CPDFObjRef& ref) override;

  // Page access through the catalog's page tree (not for FDF documents).
  // The number of pages, or -1.
  int32_t GetPageCount();
  // The page at the zero-based index, realized; its reference goes to pageRef.
  CPDFPage* GetPage(int32_t index, CPDFObjRef* pageRef = nullptr);
  // Deletes count pages from start (-1: to the last page).
  bool DeletePage(int32_t start, int32_t count);

  int RealizeOptions() const override;
  const ResourceMakers* Makers() const override;
  CPDFException* ErrorRecord() override { return &error_; }
  FontServices* Fonts() const override;
  std::map<const void*, CPDFObjRef>* SharedFontObjects() override { return &sharedFontObjects_; }

  // Saving. Save prepares: it chooses the output (the document's own file
  // appended to when path is the opened file and incremental is set; a
  // temporary file beside it that replaces it at Flush when path is the opened
  // file and incremental is not set; a complete new file at any other path),
  // opens it and, for a complete file, merges every section into one and
  // writes the header. Flush stamps the information dictionary, writes the
  // newest section, makes the output the document's file and starts a fresh
  // update section. Linearized output is not available (refused).
  bool Save(const char* path, bool incremental, bool linearize);
  bool Flush();
  // The document's file is being copied, byte for byte, to path by someone
  // else; ready waits until the copy is complete and returns false (errno
  // set) when it failed. An incremental save to path then appends the update
  // to the copy: the update is prepared in memory while the copy is made and
  // written when Flush finishes, once ready has returned true; from then on
  // the document reads from the copy. A complete save to path waits for the
  // copy first. The document's own file is never written. Refused while a
  // save is prepared, when nothing is open, and for an empty path.
  // path may also name the document's own file, to be appended to only once
  // ready says so (that the file is still as it was read): an incremental
  // save then writes nothing to it before Flush, and an abandoned save cuts
  // it back, never removes it, whatever SetKeepOutputOnClose says. A complete
  // save to it replaces the file as any complete save to the own file does.
  bool SetPendingCopy(const char* path, std::function<bool()> ready);
  // Writes obj as indirect object ref at the end of the output of the prepared
  // save; returns the offset of its header, or -1.
  int64_t StoreObj(const CPDFObjRef& ref, const CPDFObject* obj);
  // Stamps the information dictionary: Producer, and ModDate (CreationDate
  // when the dictionary has none) set to now. Makes a new indirect one when
  // the trailer has no Info.
  bool SetDocInfo();
  // A prepared save that is abandoned (the document closed, or Save or Flush
  // failing) removes its output file. With keep set, an output that is the
  // document's own file being appended to is instead cut back to its length
  // before the save, byte for byte as it was. New and temporary files are
  // always removed. The setting outlives the save.
  void SetKeepOutputOnClose(bool keep) { keepOutputOnClose_ = keep; }
  bool GetKeepOutputOnClose() const { return keepOutputOnClose_; }
  bool IsSaving() const { return save_.saveCalled != 0; }
  bool IsFlushing() const override { return save_.flushing != 0; }
  // The file being written by the prepared save; empty when none.
  const std::string& GetOutputPath() const { return save_.outputPath; }

private:
  // The throwing halves of the operations above.
  void ReadStructure(StreamLoad& in);
  // Reads the header line; with recovery on, a line that is no header is
  // kept in headerFailure_ and the reading goes on.
  void ReadHeader(StreamLoad& in);
  void LocateLastXRef(StreamLoad& in);
  // Reads one section at the stream's position: a table and its trailer (and
  // the stream its XRefStm names), or a cross-reference stream.
  void ReadSection(StreamLoad& in);
  void OpenIn(DocumentLibrary* library, const char* path, const char* password);
  // Finds the header within the first kHeaderWindow bytes and, when bytes
  // come before it, reads the file from the header on.
  void LocateHeader();
  // Opens the document's file for reading from the header on.
  std::unique_ptr<FileLoad> OpenInput() const;
  enum class ReadResult { kRead, kRefused, kDamaged };
  // Reads the sections, adds the update section and checks encryption and
  // the catalog; the error record holds the cause when the result is not kRead.
  ReadResult ReadAndCheck(const char* password);
  void RealizeSections();
  // The second way of reading, by the objects found in the file
  // (Recovery.cpp): false with the reason in the error record.
  bool Recover(const char* password);
  void RecoverIn();
  void ForgetKeylessObjects();
  // One section of the objects found, with the object streams' members and
  // the catalog; false when there is no catalog (or, unless last, when its
  // Pages cannot be read).
  bool RecoverFrom(const std::string& bytes, const RecoveryFindings& found, bool last);
  void TakeRecoveredTrailer(const std::string& bytes, const std::vector<int64_t>& positions,
                            const std::vector<CPDFObjRef>& xrefStreams, CPDFDict& dict);
  bool RootIsCatalog(const CPDFDict& dict);
  // The Pages of the trailer's Root reads as a dictionary.
  bool PagesReadable(const CPDFDict& dict);
  // method names the operation that fails when a part cannot be made.
  void AddUpdateSection(const char* method);
  void CheckEncryption(const char* password);
  void CheckRoot();
  // The linearization dictionary at the front of a linearized file and the
  // hint stream it names; fails when the file says it is linearized and has
  // no such dictionary.
  void ReadLinearization();
  // A file whose newest section is a cross-reference stream need not end it
  // with startxref 0: it is linearized when its first object is a
  // linearization dictionary whose length is the file's. Never fails.
  void ProbeLinearization();
  std::unique_ptr<CPDFObject> ReadObjectAt(int64_t offset);
  CPDFObject* GetObjIn(const CPDFObjRef& ref);
  std::unique_ptr<CPDFObject> LoadObjIn(const CPDFObjRef& ref, int64_t offset);
  // LoadObjIn at the entry's offset, falling back to where the object is
  // found in the file (Recovery.cpp); the entry then takes that offset.
  std::unique_ptr<CPDFObject> LoadOrRelocate(const CPDFObjRef& ref, XRefEntry& entry);
  // Where "num gen obj" of ref starts in the file, by a search made once; -1 when not found.
  int64_t FoundOffset(const CPDFObjRef& ref);
  // An object kept in an object stream (ObjectStream.cpp).
  struct ObjectStreamData {
    struct Member {
      int32_t number;
      int64_t offset;  // in bytes
    };
    std::string bytes;
    std::vector<Member> objects;
  };
  static constexpr size_t kObjectStreamCache = 16;
  std::unique_ptr<CPDFObject> LoadCompressedChecked(const CPDFObjRef& ref, const XRefEntry& entry);
  std::unique_ptr<CPDFObject> LoadCompressedIn(const CPDFObjRef& ref, const XRefEntry& entry);
  const ObjectStreamData& ObjectStreamIn(int32_t number);
  void RegistObjIn(CPDFObject* obj, const CPDFObjRef* proposed, CPDFObjRef* out);
  void UpdateObjIn(const CPDFObjRef& ref);
  void DeleteObjIn(const CPDFObjRef& ref);
  void ReleaseObjIn(const CPDFObjRef& ref, bool force);
  void UnloadObjIn(const CPDFObjRef& ref);
  void SaveIn(const char* path, bool incremental, bool linearize);
  void FlushIn();
  int64_t StoreObjIn(const CPDFObjRef& ref, const CPDFObject* obj, int64_t* textEnd);
  void SetDocInfoIn();
  CPDFInfoDict* TypedInfo(CPDFObject* value, CPDFObjRef& ref);
  void MergeSections();
  // Whether the document's file ends with a line end (or cannot be read).
  bool EndsWithLineEnd() const;
  void WriteSection();
  void CommitSection();
  // Whether the section is written as a cross-reference stream, the number
  // its object takes, and the writing itself (XRefStreamWrite.cpp).
  bool WritesXRefStream(const CPDFXRef& written) const;
  int32_t XRefStreamNumber(const CPDFXRef& written) const;
  void WriteXRefStream(StreamSave& out, const CPDFXRef& written, int64_t position, int32_t number);
  // Closes the output of the prepared save and, when it is marked for removal,
  // removes it (or cuts the appended file back, see SetKeepOutputOnClose).
  void ReleaseSaveState();
  // The page tree root of the catalog; its reference goes to pagesRef.
  CPDFPages* PageTreeIn(const char* method, CPDFObjRef* pagesRef);
  // With recovery on, once per document: mends a page tree that page access
  // failed on (PageTreeMend.cpp); true when the catalog names a mended tree.
  class PageTreeMender;
  bool MendPageTree();
  // Types the catalog and the tree a mend left; false when they do not type.
  bool TypeMendedTree();
  // Runs access, and once more after mending the page tree when it fails.
  template <class Access>
  auto WithMendedTree(Access&& access) -> decltype(access());

  CPDFException error_;
  std::unique_ptr<CPDFHeader> header_;
  std::vector<std::unique_ptr<CPDFBody>> bodies_;
  std::vector<std::unique_ptr<CPDFXRef>> xrefs_;
  std::vector<std::unique_ptr<CPDFTrailer>> trailers_;
  DocumentLibrary* library_ = nullptr;
  std::string fileName_;
  std::unique_ptr<FileLoad> input_;
  uint8_t incremental_ = 0;
  uint8_t linearized_ = 0;
  int64_t headerOffset_ = 0;
  // The offset the last startxref of the file names.
  int64_t lastXRefOffset_ = -1;
  // The offsets sections were read from: the last startxref and each Prev.
  std::set<int64_t> sectionOffsets_;
  std::unique_ptr<CPDFLineaParams> lineaParams_;
  std::unique_ptr<CPDFHintStream> hintStream_;
  std::unique_ptr<CPDFXRef> stored_;
  CPDFSaveState save_;
  bool keepOutputOnClose_ = false;
  bool recoverDamaged_ = false;
  bool recovered_ = false;
  // While recovery looks for the catalog, objects are read strictly: what it
  // loads then is marked changed only once the update's section exists.
  bool searchingCatalog_ = false;
  // Why the header could not be read, when recovery read on without it.
  CPDFException headerFailure_;
  bool pageTreeMended_ = false;
  // The search of the file made for objects not at their offsets: number to
  // generation and offset; and the entries corrected by it.
  bool searched_ = false;
  std::map<int32_t, std::pair<int32_t, int64_t>> found_;
  std::map<int32_t, XRefEntry> relocated_;
  std::map<const void*, CPDFObjRef> sharedFontObjects_;
  // Objects of a recovered file read whole although what follows them is no
  // object's end: marked changed once in the body, so that the next update
  // writes them readable.
  std::set<CPDFObjRef> readPastEnd_;
  // Set by SetPendingCopy until a save has made the copy the document's file.
  std::string pendingCopy_;
  std::function<bool()> pendingReady_;
  // Objects being read right now, innermost last: a reference back into this
  // chain (an object whose reading needs itself) fails instead of recursing.
  std::vector<CPDFObjRef> loading_;
  // The security handler of an encrypted document, and the reference of its
  // Encrypt dictionary when that is an indirect object.
  std::unique_ptr<SecurityHandler> security_;
  CPDFObjRef encryptRef_;
  // The decoded object streams read so far (a few of them).
  std::map<int32_t, ObjectStreamData> objectStreams_;
};

}  // namespace koyo
