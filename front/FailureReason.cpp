/*
 * Maps a failure record to a phrase through checks in a fixed order. Encryption causes come first,
 * then a bad header, runtime-library failures, missing decoders, unrecoverable damage,
 * cross-reference or trailer failures, and the catalog and page tree. A generic phrase naming the
 * module, method and factor comes last. The order matters: an unrecoverable encrypted file reports
 * encryption, not damage.
 */
#include "front/FailureReason.h"

#include <cstring>

namespace kanafix {

namespace {

bool Has(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// The part of a factor after the strict reading's own words.
std::string AfterRecovery(const std::string& factor) {
  static const char kMark[] = "not recoverable: ";
  size_t at = factor.find(kMark);
  // Subtracting one from sizeof leaves out the terminator. For example, "x: not recoverable: no
  // catalog" yields "no catalog". A factor without the mark yields an empty string.
  return at == std::string::npos ? std::string() : factor.substr(at + sizeof kMark - 1);
}

}  // namespace

std::string FailureReason(const koyo::CPDFException& record) {
  using koyo::CPDFException;
  const std::string& factor = record.Factor;
  if (record.IsEmpty()) return std::string();
  // A damaged file that is encrypted says so after its search, as one whose
  // structure read does at once.
  const std::string recovery = AfterRecovery(factor);
  // The encryption checks compare against the text after the mark when there is one, or else
  // against the whole factor.
  const std::string& cause = recovery.empty() ? factor : recovery;
  if (cause == "encrypted document") return "encrypted, no password given";
  if (cause == "incorrect password") return "encrypted, the password is wrong";
  if (cause == "invalid security handler") return "encrypted with a method this tool cannot read";
  if (record.Module == "CPDFHeader") return "not a PDF file (no %PDF- header)";
  if (record.Type == CPDFException::kRuntimeLibrary) return factor;
  if (Has(factor, "no decoder") || Has(factor, "not decodable")) {
    // Only the text up to the first ';' is kept. With no ';', find returns npos and substr keeps
    // the whole factor.
    return "uses a compression this tool cannot read (" + factor.substr(0, factor.find(';')) + ")";
  }
  if (!recovery.empty()) return "damaged file that cannot be recovered: " + recovery;
  if (record.Module == "CPDFXRef" || record.Module == "CPDFTrailer" || Has(factor, "startxref")) {
    return "damaged cross-reference table or trailer (" + factor + ")";
  }
  if (Has(factor, "CPDFTrailer::Get_Root()")) return "the document catalog cannot be read";
  if (Has(factor, "CPDFPages::Get_Count()") || Has(factor, "CPDFCatalog::Get_Pages()")) {
    return "the page tree cannot be read";
  }
  // For example, Module "CPDFPage", Method "Read" and factor "bad" give "unreadable PDF content
  // (CPDFPage::Read: bad)". An empty method drops the "::" part.
  std::string where = record.Module + (record.Method.empty() ? "" : "::" + record.Method);
  return "unreadable PDF content (" + where + (factor.empty() ? "" : ": " + factor) + ")";
}

}  // namespace kanafix
