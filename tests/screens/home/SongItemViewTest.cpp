/*
 * Builds single song rows outside any screen and checks what a closed song shows: the stars still
 * needed, in three languages, or the price beside its gem. The fixture passes the localization
 * table through the CSV reader into the text service, then sets a catalogue whose songs differ in
 * stars and price. A row takes its content from the model it is given, so the tests set a song and
 * read the labels back.
 */
#include "screens/home/SongItemView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/files/CSVReader.h"
#include "screens/ScreensFixture.h"

namespace vandor::keyfall {
namespace {

// Rows of one song each, with the texts of the table the game ships.
struct SongItemViewTest : ScreensFixture {
    SongItemViewTest() {
        const auto table = host.Resources().LoadText("localization");
        EXPECT_TRUE(table.has_value());
        std::vector<engine::Localization::Row> rows;
        // Each line comes by const reference and is copied, as the rows are needed after the read.
        // A missing table fails the check above and is then read as empty text.
        utils::CSVReader::LoadFromString(
            table.value_or(""),
            [&rows](int, const std::vector<std::string>& line) { rows.push_back(line); });
        EXPECT_TRUE(host.Context().Get<engine::Localization>().Load(rows));
        SetCatalogue(std::string(kCatalogueHeader) +
                     "1,One star,Someone,,1,one,0,1,120,480,1.0,,0\n"
                     "2,Two stars,Someone,,1,two,0,2,120,480,1.0,,0\n"
                     "3,Eleven stars,Someone,,1,eleven,0,11,120,480,1.0,,0\n"
                     "4,Bought only,Someone,,1,premium,40,-1,120,480,1.0,,0\n");
        StartPlayer();
    }
    std::string StarText(const std::string& storeID) {
        // A new row for each call, so its text is made in the language just selected and nothing
        // remains from an earlier case.
        SongItemView row(host.Context(), "row");
        row.SetModel(Song(storeID));
        return row.DeficientStar().GetText();
    }
};

TEST_F(SongItemViewTest, TheStarsStillNeededReadInEachLanguage) {
    struct Case {
        const char* language;
        const char* storeID;
        const char* text;
    };
    // English needs two forms: 1 takes "star", while 2 and 11 take "stars", even though 11 ends in
    // 1. Japanese and Vietnamese keep one form for each number tested.
    const Case cases[] = {
        {"English", "one", "1 star to unlock"},
        {"English", "two", "2 stars to unlock"},
        {"English", "eleven", "11 stars to unlock"},
        {"Japanese", "one", "解放まで星1個"},
        {"Japanese", "two", "解放まで星2個"},
        {"Vietnamese", "one", "Cần 1 sao để mở khóa"},
        {"Vietnamese", "eleven", "Cần 11 sao để mở khóa"},
    };
    engine::Localization& texts = host.Context().Get<engine::Localization>();
    for (const Case& c : cases) {
        // Fatal, because after a failed switch the text would be compared in the wrong language.
        ASSERT_TRUE(texts.SetLanguage(c.language));
        EXPECT_EQ(StarText(c.storeID), c.text) << c.language << " " << c.storeID;
    }
}

// The gem and the price share the buy button side by side, the gem first.
TEST_F(SongItemViewTest, ThePriceButtonShowsTheGemBesideThePrice) {
    SongItemView row(host.Context(), "row");
    row.SetModel(Song("premium"));
    ASSERT_EQ(row.State(), SongRowState::BuyOnly);
    EXPECT_EQ(row.PriceRuby().GetText(), "x 40");

    const engine::Image& gem = row.PriceGem();
    EXPECT_TRUE(gem.ActiveInHierarchy());
    EXPECT_EQ(gem.Parent(), &row.BuyButton());
    EXPECT_EQ(gem.Sprite()->image, "InGame/diamond");
    // The local position is taken as the left edge, so adding the width gives the right one. The
    // checks then run from left to right: the gem starts inside the button, ends before the price
    // begins, and the price ends within the button's width.
    const float gemLeft = gem.LocalPosition().x;
    const float gemRight = gemLeft + gem.Size().x;
    const float priceLeft = row.PriceRuby().LocalPosition().x;
    const float priceRight = priceLeft + row.PriceRuby().Size().x;
    EXPECT_GE(gemLeft, 0.0f);
    EXPECT_LE(gemRight, priceLeft) << "the price is not drawn over the gem";
    EXPECT_LE(priceRight, row.BuyButton().Size().x);
    EXPECT_LE(gem.Size().y, row.BuyButton().Size().y);

    // The same row takes another song, and the gem reference must stay valid through it.
    // ActiveInHierarchy also counts a parent that is switched off, so hiding the whole buy group
    // is enough.
    row.SetModel(Song("one"));
    EXPECT_FALSE(gem.ActiveInHierarchy()) << "a locked row shows no price";
}

}  // namespace
}  // namespace vandor::keyfall
