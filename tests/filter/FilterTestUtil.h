// Helpers of the filter tests: streams made from PDF text, their bytes as
// strings, files of the fixture folder, and generated data.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>

#include "koyo/object/CPDFStream.h"
#include "koyo/object/ObjectReader.h"
#include "koyo/object/StrLoad.h"

namespace koyo::test {

// A stream read from text holding a dictionary and a body ("<< ... >>
// stream ... endstream endobj"); text before the dictionary is skipped.
inline std::unique_ptr<CPDFStream> ReadStream(const std::string& text) {
  size_t start = text.find("<<");
  if (start == std::string::npos) return nullptr;
  StrLoad in;
  if (!in.Open(text.data() + start, static_cast<int64_t>(text.size() - start))) return nullptr;
  std::unique_ptr<CPDFObject> obj = ReadObject(nullptr, in, nullptr);
  if (!obj || obj->GetType() != CPDFObject::kStream) return nullptr;
  return std::unique_ptr<CPDFStream>(static_cast<CPDFStream*>(obj.release()));
}

// A stream with the dictionary entries of dict (PDF text without << >>) and data.
inline std::unique_ptr<CPDFStream> MakeStream(const std::string& dict, const std::string& data) {
  auto stream = ReadStream("<< " + dict + " /Length 0 >>\nstream\nendstream\nendobj");
  if (stream) stream->SetData(data.data(), static_cast<int64_t>(data.size()));
  return stream;
}

inline std::string Bytes(const CPDFStream& s) {
  const char* d = s.GetData();
  return d ? std::string(d, static_cast<size_t>(s.GetSize())) : std::string("<null>");
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline std::string FixturePath(const std::string& name) { return std::string(KOYO_TEST_DATA) + "/filter/" + name; }

// Bytes that compress somewhat: runs, repeats and noise.
inline std::string MixedBytes(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::string out;
  out.reserve(n);
  while (out.size() < n) {
    switch (rng() % 3) {
      case 0: out.append(rng() % 300 + 1, static_cast<char>(rng())); break;
      case 1: out.append("q 1 0 0 1 72 720 cm BT /F1 12 Tf (Hello) Tj ET Q\n"); break;
      default:
        for (int i = 0; i < 200; ++i) out.push_back(static_cast<char>(rng()));
        break;
    }
  }
  out.resize(n);
  return out;
}

inline std::string EveryByte() {
  std::string out;
  for (int i = 0; i < 256; ++i) out.push_back(static_cast<char>(i));
  return out;
}

}  // namespace koyo::test
