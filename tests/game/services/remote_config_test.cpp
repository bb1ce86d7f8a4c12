// Reading the configuration documents: what a good document sets, which documents are refused
// whole (so the defaults stay), and how a missing row ends the reading.
#include "game/services/RemoteConfig.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// Reads a sample from the source tree, whose root comes from the DINO_SOURCE_DIR macro. A file
// that cannot be opened gives an empty string, which the readers refuse, so the mistake shows up
// at the caller's check of accepted.
std::string sample(const std::string& name) {
    std::ifstream in(std::string(DINO_SOURCE_DIR) + "/tools/config-server/ads2018/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A complete common document; `change` replaces one attribute text (first occurrence).
std::string common(const std::string& from = "", const std::string& to = "") {
    std::string doc = R"(<?xml version="1.0"?>
<GameData>
  <PopUpLvls RateInLvls="2_5" ShareInLvls="3" />
  <Coins RateCoins="150" ShareCoins="100" />
  <AdType RotationType="1_0_3" RotationRewardType="2" />
  <Desc RateDesc="Rate us" ShareDesc="Share us" />
  <Addelay lcaddelay="1.5" lfaddelay="2" prelfdelay="0" upldelay="0.25" Addelay="45" />
  <shareLink urlFB="https://example.com/share" />
  <AdIn pages="1_2_3_4_5_6" />
</GameData>)";
    // An empty search text means the document is wanted unchanged.
    if (!from.empty()) {
        const std::size_t at = doc.find(from);
        // If the template changes and the text is no longer found, the caller would be testing the
        // good document without knowing it, so this reports it. The check below also keeps replace
        // from throwing on npos.
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) doc.replace(at, from.size(), to);
    }
    return doc;
}

TEST(RemoteConfig, TheSampleDocumentsReadWhole) {
    const ConfigRead<CommonConfig> read = readCommonDocument(sample("allcomman.xml"));
    // This must stop the test on failure: the fields below are optionals, and dereferencing an
    // empty one is undefined.
    ASSERT_TRUE(read.accepted) << read.error;
    const CommonConfig& c = read.config;
    // Empty means that the reading went through to the end with no required row absent.
    EXPECT_EQ(c.missing, "");
    EXPECT_EQ(*c.RatingPopInLevels, (std::vector<int>{2, 5, 9}));
    EXPECT_EQ(*c.SharingPopInLevels, (std::vector<int>{3, 7, 12}));
    EXPECT_EQ(*c.RateCoins, 150);
    EXPECT_EQ(*c.RotationVideoAdsList, (std::vector<int>{2, 1, 3}));
    EXPECT_FLOAT_EQ(*c.LcAdDelay, 1.5f);
    EXPECT_EQ(*c.AdDelay, 60);
    // Zeros are kept in their places, so the list still holds all six page entries.
    EXPECT_EQ(*c.AdInPages, (std::vector<int>{1, 0, 0, 4, 0, 6}));
    EXPECT_EQ(*c.NotiloAppID, "0f8e1c2a-3b4d-4e5f-8a9b-0c1d2e3f4a5b");
    EXPECT_EQ(*c.GoogleProjectID, "123456789012");
    EXPECT_EQ(c.MgImgLinkList.size(), 3u);
    EXPECT_EQ(c.MgLinkToList.size(), 3u);

    // The second argument picks the element of this game within the category document.
    const ConfigRead<CategoryConfig> category = readCategoryDocument(sample("Action.xml"), "com.dinostomp.game");
    ASSERT_TRUE(category.accepted) << category.error;
    EXPECT_TRUE(category.config.foundOwnElement);
    EXPECT_EQ(category.config.MenuAdImgLink, "http://127.0.0.1:8080/images/house.png");
    EXPECT_TRUE(category.config.NotiloAppID.has_value());
}

TEST(RemoteConfig, ABrokenDocumentIsRefusedWhole) {
    const std::string good = common();
    // The replaced cases start from a document that is accepted when unchanged, so the replaced
    // text alone causes the refusal. Some values look harmless to a plain parser: "nan" and "inf"
    // are valid floats for strtod, and twenty nines overflow 64 bits. In "seven pages" each number
    // is in range and only the count is wrong. The entity cases cut off the XML declaration, since
    // it may stand only once and at the very start, and put their own DOCTYPE before the root.
    const struct {
        const char* name;
        std::string doc;
    } cases[] = {
        {"empty", ""},
        {"not xml", "{\"GameData\": 1}"},
        {"truncated", good.substr(0, good.size() / 2)},
        {"wrong root", "<Game><PopUpLvls/></Game>"},
        {"empty rotation", common("RotationType=\"1_0_3\"", "RotationType=\"\"")},
        {"empty video rotation", common("RotationRewardType=\"2\"", "RotationRewardType=\"\"")},
        {"empty pages", common("pages=\"1_2_3_4_5_6\"", "pages=\"\"")},
        {"seven pages", common("pages=\"1_2_3_4_5_6\"", "pages=\"1_2_3_4_5_6_1\"")},
        {"coins not a number", common("RateCoins=\"150\"", "RateCoins=\"lots\"")},
        {"coins fractional", common("RateCoins=\"150\"", "RateCoins=\"1.5\"")},
        {"coins negative", common("RateCoins=\"150\"", "RateCoins=\"-5\"")},
        {"coins overflow", common("RateCoins=\"150\"", "RateCoins=\"99999999999999999999\"")},
        {"unknown network", common("RotationType=\"1_0_3\"", "RotationType=\"1_7\"")},
        {"list with a gap", common("RateInLvls=\"2_5\"", "RateInLvls=\"2__5\"")},
        {"list of words", common("RateInLvls=\"2_5\"", "RateInLvls=\"two_five\"")},
        {"level zero", common("RateInLvls=\"2_5\"", "RateInLvls=\"0\"")},
        {"delay not a number", common("lcaddelay=\"1.5\"", "lcaddelay=\"nan\"")},
        {"delay infinite", common("lcaddelay=\"1.5\"", "lcaddelay=\"inf\"")},
        {"delay a day", common("lcaddelay=\"1.5\"", "lcaddelay=\"86400\"")},
        {"gap negative", common("Addelay=\"45\"", "Addelay=\"-1\"")},
        {"huge text", common("Rate us", std::string(5000, 'r'))},
        {"entity definition",
         "<?xml version=\"1.0\"?><!DOCTYPE GameData [<!ENTITY n \"150\">]>" + good.substr(good.find("<GameData>"))},
        {"external entity", "<?xml version=\"1.0\"?><!DOCTYPE GameData [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>" +
                                common("RateCoins=\"150\"", "RateCoins=\"&x;\"").substr(good.find("<GameData>"))},
        {"undefined entity", common("RateCoins=\"150\"", "RateCoins=\"&n;\"")},
        {"bad notilo", common("<AdIn", "<Notification notilo=\"../../etc\" /><AdIn")},
        {"long list", common(
                          "RateInLvls=\"2_5\"", "RateInLvls=\"" +
                                                    [] {
                                                        // Gives "1" followed by forty "_1", that is 41
                                                        // entries. Each is a valid level, so only the length
                                                        // of the list can be refused.
                                                        std::string s = "1";
                                                        for (int i = 0; i < 40; ++i) s += "_1";
                                                        return s;
                                                    }() +
                                                    "\"")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ConfigRead<CommonConfig> read = readCommonDocument(c.doc);
        EXPECT_FALSE(read.accepted);
        // A refusal has to come with a reason the caller can log.
        EXPECT_FALSE(read.error.empty());
        // The first and the last row of the template are checked. With a fault in the pages, the
        // levels were well-formed and came earlier, yet they must be dropped as well.
        EXPECT_FALSE(read.config.RatingPopInLevels.has_value());  // nothing of it survives
        EXPECT_FALSE(read.config.AdInPages.has_value());
    }
}

TEST(RemoteConfig, AMissingRowEndsTheReadingAndKeepsWhatCameBefore) {
    // Takes out the RateDesc attribute but leaves the element, so the XML stays well-formed. A
    // missing row is not treated like a bad value: the document is accepted and only the reading
    // stops.
    const ConfigRead<CommonConfig> read = readCommonDocument(common("<Desc RateDesc=\"Rate us\"", "<Desc"));
    ASSERT_TRUE(read.accepted) << read.error;
    const CommonConfig& c = read.config;
    // Names the element and the attribute at which the reading stopped.
    EXPECT_EQ(c.missing, "Desc RateDesc");
    EXPECT_EQ(*c.RotationAdsList, (std::vector<int>{1, 0, 3}));  // rows before it stay
    EXPECT_FALSE(c.RateDesc.has_value());                        // it and the rest keep their defaults
    // ShareDesc, the delays and the pages are all present in the text. They stay unset because
    // they are read after the row that is missing.
    EXPECT_FALSE(c.ShareDesc.has_value());
    EXPECT_FALSE(c.AdDelay.has_value());
    EXPECT_FALSE(c.AdInPages.has_value());

    // Optional elements may be absent without ending anything.
    const ConfigRead<CommonConfig> full = readCommonDocument(common());
    ASSERT_TRUE(full.accepted);
    EXPECT_EQ(full.config.missing, "");
    // The template has no Notification and no moregames element; the first leaves its optional
    // unset, the second leaves an empty list.
    EXPECT_FALSE(full.config.NotiloAppID.has_value());
    EXPECT_TRUE(full.config.MgImgLinkList.empty());
    EXPECT_EQ(*full.config.AdInPages, (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST(RemoteConfig, OnlyHttpLinksAreKept) {
    const ConfigRead<CommonConfig> read =
        readCommonDocument(common("https://example.com/share", "javascript:alert(1)"));
    ASSERT_TRUE(read.accepted) << read.error;
    // A link of the wrong kind does not refuse the document as a bad number does: the field stays
    // unset and a note says why.
    EXPECT_FALSE(read.config.ShareUrl.has_value());
    // Stops here if there is no note, since the next line reads the first one.
    ASSERT_FALSE(read.notes.empty());
    EXPECT_NE(read.notes[0].find("not an http(s) link"), std::string::npos);
    // The pages come after the link in the document, so this shows that the reading went on past
    // it.
    EXPECT_TRUE(read.config.AdInPages.has_value());  // the rest of the document still applies

    const ConfigRead<CategoryConfig> category = readCategoryDocument(
        R"(<games><common mimg="file:///etc/passwd" linkto="https://example.com/x" MgLink="ftp://a/b" exitLink=""/></games>)",
        "com.dinostomp.game");
    ASSERT_TRUE(category.accepted) << category.error;
    // The menu links of a category are plain strings, not optionals, so a dropped link reads as
    // empty text. The valid link beside it is kept.
    EXPECT_EQ(category.config.MenuAdImgLink, "");
    EXPECT_EQ(category.config.MenuAdLinkTo, "https://example.com/x");
    EXPECT_EQ(category.config.MgLink, "");
}

TEST(RemoteConfig, MoreGamesEntriesFollowTheirNumbers) {
    // Image links 1 and 3 give two entries; the links are then read for the numbers 1 and 2.
    const ConfigRead<CommonConfig> read = readCommonDocument(
        common("<AdIn", R"(<moregames mgImgLink1="http://a/1.png" mgImgLink3="http://a/3.png" mgLinkto1="http://g/1"
                           mgLinkto2="http://g/2" mgLinkto3="http://g/3" /><AdIn)"));
    ASSERT_TRUE(read.accepted) << read.error;
    EXPECT_EQ(read.config.MgImgLinkList, (std::vector<std::string>{"http://a/1.png", "http://a/3.png"}));
    // Two images were found, so two links are read and mgLinkto3 stays unused.
    EXPECT_EQ(read.config.MgLinkToList, (std::vector<std::string>{"http://g/1", "http://g/2"}));
}

TEST(RemoteConfig, TheCategoryDocumentFallsBackToCommon) {
    // Holds an element for one game and a common one, so the same text serves both the fallback
    // and the direct match.
    const std::string doc = R"(<games>
        <other.game notilo="aaaa_1" mimg="http://x/other.png" />
        <common notilo="bbbb_2" mimg="http://x/common.png" linkto="http://x/go" MgLink="http://x/mg" exitLink="http://x/exit" />
    </games>)";
    const ConfigRead<CategoryConfig> read = readCategoryDocument(doc, "com.dinostomp.game");
    ASSERT_TRUE(read.accepted) << read.error;
    // The flag lets the caller tell values taken from common from those of the game's own element.
    EXPECT_FALSE(read.config.foundOwnElement);
    EXPECT_EQ(read.config.MenuAdImgLink, "http://x/common.png");
    EXPECT_FALSE(read.config.NotiloAppID.has_value());  // common's notilo is never used

    const ConfigRead<CategoryConfig> own = readCategoryDocument(doc, "other.game");
    ASSERT_TRUE(own.accepted);
    EXPECT_TRUE(own.config.foundOwnElement);
    // The notilo text is split at its underscore: "aaaa_1" gives the app id "aaaa" and the project
    // id "1".
    EXPECT_EQ(*own.config.NotiloAppID, "aaaa");
    EXPECT_EQ(*own.config.GoogleProjectID, "1");

    // In order: no text, a root with neither the game's element nor common, a wrong root, and XML
    // that breaks off. The second differs from the fallback above in that there is nothing to fall
    // back to.
    for (const char* bad : {"", "<games/>", "<menu><common/></menu>", "<games><common mimg='x'"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(readCategoryDocument(bad, "com.dinostomp.game").accepted);
    }
}

TEST(RemoteConfig, IntegerLists) {
    // Reused on purpose: each accepted list must replace the old content, so the empty text below
    // has to clear 3, 7 and 12.
    std::vector<int> out;
    EXPECT_TRUE(parseIntList("3_7_12", 0, 99, out));
    EXPECT_EQ(out, (std::vector<int>{3, 7, 12}));
    // Empty text is a valid empty list at this level. Refusing it for rotations and pages is up to
    // the document reader.
    EXPECT_TRUE(parseIntList("", 0, 99, out));
    EXPECT_TRUE(out.empty());
    // Spaces around a number are skipped.
    EXPECT_TRUE(parseIntList(" 4 ", 0, 99, out));
    EXPECT_EQ(out, (std::vector<int>{4}));
    // Each piece between underscores has to be a plain decimal number, so an empty piece, a comma,
    // a plus sign or a hex prefix fails the whole list. The last two, 100 and -1, are well-formed
    // but lie just outside the range 0 to 99 passed in.
    for (const char* bad : {"_", "3_", "_3", "3__4", "3,4", "3_x", "+3", "0x10", "100", "-1"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(parseIntList(bad, 0, 99, out));
    }
}

}  // namespace
