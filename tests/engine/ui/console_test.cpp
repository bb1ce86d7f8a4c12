// The `click` and `text` console commands.
#include "engine/console/Console.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiConsole.h"
#include "ui_test_util.h"

using namespace engine;

namespace {

class UiConsoleTest : public uitest::UiFixture {};

TEST_F(UiConsoleTest, ClickAndTextFindActiveObjectsByName) {
    registerUiConsoleCommands();
    Console& console = Console::get();
    int clicks = 0;
    Button* play = imageObject("Play", nullptr, {0.5f, 0.5f}, {0, 0}, {100, 50})->gameObject().addComponent<Button>();
    play->addOnClick([&clicks](GameObject&) { ++clicks; });
    Text* coins = rectObject("Coins", nullptr, {0, 1}, {0, 0}, {200, 40})->addComponent<Text>();
    coins->setText("350");

    // Both the result and the counter are checked, since the command has to run the button's own
    // handler.
    EXPECT_TRUE(console.execute("click Play").ok);
    EXPECT_EQ(clicks, 1);
    const CommandResult missing = console.execute("click Shop");
    EXPECT_FALSE(missing.ok);
    EXPECT_NE(missing.output.find("Shop"), std::string::npos);
    // Interactable is restored before the object is deactivated, so each refusal has a single
    // cause. The count staying at 1 shows that neither refused click reached the handler.
    play->setInteractable(false);
    EXPECT_FALSE(console.execute("click Play").ok);
    play->setInteractable(true);
    play->gameObject().setActive(false);
    EXPECT_FALSE(console.execute("click Play").ok);
    EXPECT_EQ(clicks, 1);

    // The output is the bare string, with no label around it.
    const CommandResult text = console.execute("text Coins");
    EXPECT_TRUE(text.ok);
    EXPECT_EQ(text.output, "350");
    EXPECT_FALSE(console.execute("text Play").ok);  // no Text on it (and inactive)
    // The name argument is required.
    EXPECT_FALSE(console.execute("text").ok);
}

}  // namespace
