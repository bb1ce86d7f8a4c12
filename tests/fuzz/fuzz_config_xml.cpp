// Fuzzes the reader of the two configuration documents the game downloads: any bytes go through
// both readers. Nothing may crash, trip a sanitizer or run without end, and a document that is
// accepted holds only values within their bounds.
#include "game/services/RemoteConfig.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

void checkList(const std::optional<std::vector<int>>& list, int lo, int hi) {
    if (!list) return;
    check(list->size() <= static_cast<std::size_t>(ConfigBounds::kMaxListLength));
    for (int v : *list) check(v >= lo && v <= hi);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ConfigRead<CommonConfig> common = readCommonDocument(text);
    if (common.accepted) {
        const CommonConfig& c = common.config;
        checkList(c.RatingPopInLevels, 1, ConfigBounds::kMaxLevel);
        checkList(c.RotationAdsList, 0, ConfigBounds::kMaxNetworkCode);
        check(!c.RotationAdsList || !c.RotationAdsList->empty());
        check(!c.AdInPages || (c.AdInPages->size() >= 1 && c.AdInPages->size() <= 6));
        check(!c.LcAdDelay || (*c.LcAdDelay >= 0.0f && *c.LcAdDelay <= ConfigBounds::kMaxDelay));
        check(c.MgImgLinkList.size() <= static_cast<std::size_t>(ConfigBounds::kMoreGamesSlots));
        check(c.MgLinkToList.size() <= c.MgImgLinkList.size());
    } else {
        check(!common.error.empty());
    }
    const ConfigRead<CategoryConfig> category = readCategoryDocument(text, "com.dinostomp.game");
    if (!category.accepted) check(!category.error.empty());
    return 0;
}
