// Flate decoding and encoding through the filter against zlib called
// directly on the same data (one call into a buffer of the right size, the
// fastest use of zlib there is). Counters are bytes of decoded data, so the
// reported rates compare directly. bench/flate.sh runs these together with
// Python's zlib on the same file.
//
// The data: the file named by KOYO_FLATE_BENCH_DATA (decoded bytes), or
// 32 MB of generated content-stream text and image rows.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "koyo/filter/CPDFFlateFilter.h"
#include "koyo/filter/FilterCall.h"
#include "koyo/filter/FilterOutput.h"

namespace {

// The generator is seeded with a fixed value, so every run gets the same 32 << 20 = 33,554,432
// bytes. Each step randomly adds either a short content-stream line or a 1024-byte image row. In a
// row, the byte values climb slowly with x and with the row count, plus 0 to 2 of noise.
std::string GeneratedData() {
  std::mt19937 rng(11);
  std::string out;
  const size_t size = 32u << 20;
  out.reserve(size);
  int row = 0;
  while (out.size() < size) {
    if (rng() % 2) {
      out += "q 1 0 0 1 " + std::to_string(rng() % 600) + " " + std::to_string(rng() % 800) +
             " cm BT /F1 12 Tf <82a082a2> Tj ET Q\n";
    } else {
      for (int x = 0; x < 1024; ++x) out.push_back(static_cast<char>((x + row) / 4 + (rng() % 3)));
      ++row;
    }
  }
  // The last piece added can pass the target, so the text is cut back to exactly 32 MB.
  out.resize(size);
  return out;
}

// The static local is filled once, on the first call, and every later call returns that same
// string. With the environment variable set, the named file is read whole in binary mode.
const std::string& Plain() {
  static const std::string data = [] {
    const char* path = std::getenv("KOYO_FLATE_BENCH_DATA");
    if (!path) return GeneratedData();
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }();
  return data;
}

// The data is compressed once at zlib's default level into a buffer of compressBound size. It is
// then shrunk to the length that compress2 wrote back through size.
const std::string& Compressed() {
  static const std::string data = [] {
    const std::string& plain = Plain();
    uLongf size = compressBound(plain.size());
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(plain.data()),
              plain.size(), Z_DEFAULT_COMPRESSION);
    out.resize(size);
    return out;
  }();
  return data;
}

const auto* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// A fresh FilterCall and FilterOutput are built on every pass, so the filter's setup and output
// growth are part of the time. A decode that yields a length other than the plain data's is
// reported as an error.
void BM_FlateDecodeFilter(benchmark::State& state) {
  const std::string& in = Compressed();
  for (auto _ : state) {
    koyo::FilterCall call("CPDFFlateFilter", "Decode", koyo::FilterRun{});
    koyo::FilterOutput out(koyo::kDefaultMaxDecodedSize, "CPDFFlateFilter", "Decode");
    koyo::CPDFFlateFilter::Inflate(Bytes(in), in.size(), out, call);
    benchmark::DoNotOptimize(out.Data());
    if (out.Size() != Plain().size()) state.SkipWithError("wrong size");
  }
  // Throughput is counted in decoded bytes, not in the smaller compressed input.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Plain().size()));
}

void BM_FlateDecodeZlib(benchmark::State& state) {
  const std::string& in = Compressed();
  // The output buffer is made once, outside the loop, at the exact decoded size, so only
  // uncompress is timed.
  std::string out(Plain().size(), '\0');
  for (auto _ : state) {
    // Size is reset on every pass because uncompress overwrites it with the number of bytes
    // written.
    uLongf size = out.size();
    uncompress(reinterpret_cast<Bytef*>(out.data()), &size, Bytes(in), in.size());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Plain().size()));
}

void BM_FlateEncodeFilter(benchmark::State& state) {
  const std::string& in = Plain();
  for (auto _ : state) {
    koyo::FilterCall call("CPDFFlateFilter", "Encode", koyo::FilterRun{});
    // An INT64_MAX limit means the encoder's output is never capped.
    koyo::FilterOutput out(INT64_MAX, "CPDFFlateFilter", "Encode");
    koyo::CPDFFlateFilter::Deflate(Bytes(in), in.size(), out, call);
    benchmark::DoNotOptimize(out.Data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size()));
}

void BM_FlateEncodeZlib(benchmark::State& state) {
  const std::string& in = Plain();
  // CompressBound gives the worst-case compressed size, so compress2 always has room in this
  // buffer.
  std::string out(compressBound(in.size()), '\0');
  for (auto _ : state) {
    uLongf size = out.size();
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, Bytes(in), in.size(), Z_DEFAULT_COMPRESSION);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size()));
}

// With 32 MB per pass, a two-second minimum gives each benchmark several iterations.
BENCHMARK(BM_FlateDecodeFilter)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FlateDecodeZlib)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FlateEncodeFilter)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FlateEncodeZlib)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
