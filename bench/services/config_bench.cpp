// What reading the remote configuration costs on the main thread once a download has arrived: the
// two sample documents read and checked, a refused document, and a house-advertisement picture
// decoded.
#include "engine/net/ImageDecode.h"
#include "game/services/RemoteConfig.h"

#include <benchmark/benchmark.h>
#include <stb_image_write.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string sample(const std::string& name) {
    std::ifstream in(std::string(DINO_SOURCE_DIR) + "/tools/config-server/ads2018/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void BM_ReadCommonDocument(benchmark::State& state) {
    const std::string doc = sample("allcomman.xml");
    for (auto _ : state) benchmark::DoNotOptimize(readCommonDocument(doc));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(doc.size()));
}
BENCHMARK(BM_ReadCommonDocument);

void BM_ReadCategoryDocument(benchmark::State& state) {
    const std::string doc = sample("Action.xml");
    for (auto _ : state) benchmark::DoNotOptimize(readCategoryDocument(doc, "com.dinostomp.game"));
}
BENCHMARK(BM_ReadCategoryDocument);

// A document of the largest size accepted (1 MiB), mostly a comment, refused for its last value.
void BM_RefuseLargeDocument(benchmark::State& state) {
    std::string doc = sample("allcomman.xml");
    doc.insert(doc.find("<GameData>"), "<!--" + std::string(1024 * 1024 - doc.size() - 8, 'x') + "-->");
    doc.replace(doc.find("pages=\"1_0_0_4_0_6\""), 19, "pages=\"1_1_1_1_1_1_1\"");
    for (auto _ : state) benchmark::DoNotOptimize(readCommonDocument(doc));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(doc.size()));
}
BENCHMARK(BM_RefuseLargeDocument);

void BM_DecodeHousePicture(benchmark::State& state) {
    const int w = 512;
    const int h = 256;
    std::vector<unsigned char> rgba(static_cast<std::size_t>(w) * h * 4);
    for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<unsigned char>((i * 31) ^ (i >> 9));
    std::string png;
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) { static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size); },
        &png, w, h, 4, rgba.data(), w * 4);
    for (auto _ : state) benchmark::DoNotOptimize(engine::decodeImage(png));
}
BENCHMARK(BM_DecodeHousePicture);

}  // namespace

BENCHMARK_MAIN();
