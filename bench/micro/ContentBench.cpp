// Content stream parsing throughput, beside the object reader's (ObjectBench):
// page content shaped like the output of common producers (text objects,
// paths, colours, an inline image), read operator by operator and into
// graphic objects.
#include <benchmark/benchmark.h>

#include <string>

#include "koyo/content/CPDFGraphObjs.h"
#include "koyo/content/ContentParser.h"

namespace {

// Builds 400 blocks of four lines, each block numbered by i so no two are alike. For i = 3 the cm
// line reads "72 3.5 cm" and the Tm line "72 3 Tm", so the parser meets both decimal and integer
// numbers. A single inline image follows the last block.
std::string SampleContent() {
  std::string text;
  for (int i = 0; i < 400; ++i) {
    std::string n = std::to_string(i);
    text += "q 1 0 0 1 72 " + n + ".5 cm 0.2 0.4 0.8 rg 0 0 100 20 re f Q\n";
    // The doubled backslashes put \( and \) into the content, so the string reader meets escaped
    // parentheses inside a literal string.
    text += "BT /F1 10.5 Tf 1 0 0 1 72 " + n + " Tm 12 TL (Line " + n + " of the \\(sample\\) text) Tj T*\n";
    text += "[(Kerned) -120 (words) 33.3 <82a082a282a4>] TJ /F2 12 Tf <8b4c8e9682cc96bb> Tj ET\n";
    text += "0.5 w [3 1] 0 d 10 10 m 20 30 40 50 60 70 c 80 90 l S /Span << /MCID " + n + " >> BDC EMC\n";
  }
  // An 8 by 8 image at 8 bits per component in one grey channel holds 64 bytes, which is the
  // length of the run of x characters before EI.
  text += "BI /W 8 /H 8 /BPC 8 /CS /G ID " + std::string(64, 'x') + " EI\n";
  return text;
}

void BM_ParseContentOperators(benchmark::State& state) {
  const std::string text = SampleContent();
  size_t count = 0;
  for (auto _ : state) {
    // The parser is built inside the loop, so each pass reads the whole text from its start.
    koyo::ContentParser parser(text.data(), text.size());
    koyo::ContentOp op;
    count = 0;
    while (parser.Next(op)) ++count;
    benchmark::DoNotOptimize(count);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(count));
}
BENCHMARK(BM_ParseContentOperators)->Unit(benchmark::kMicrosecond);

void BM_ReadGraphicObjects(benchmark::State& state) {
  const std::string text = SampleContent();
  for (auto _ : state) {
    koyo::CPDFGraphObjs list;
    // If the sample fails to read, the benchmark is marked with an error, and the return ends the
    // function so no rates are set.
    if (!list.Read(text.data(), text.size(), nullptr)) {
      state.SkipWithError("the sample did not read");
      return;
    }
    benchmark::DoNotOptimize(list.Count());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ReadGraphicObjects)->Unit(benchmark::kMicrosecond);

}  // namespace
