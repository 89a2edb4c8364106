/*
 * Checks that script text turns into the right commands, or into one exact message with the file,
 * the line and what was expected. Parse takes the text and a file name used for messages; Load
 * does the same from a path, and ParseTarget reads one target on its own. Each returns false and
 * fills the error string when it refuses its input. No game is made here, so targets and
 * conditions are checked as parsed fields, without asking whether the named object or type exists.
 * Messages are compared as whole strings, so a new wording in the parser has to be made here too.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/harness/ScriptParser.h"

namespace {

using App::Harness::Condition;
using App::Harness::Script;
using App::Harness::ScriptCommand;
using App::Harness::ScriptParser;
using App::Harness::Target;

// One refused script and the whole message it must give, the "test.zcs:LINE: " prefix included.
struct Malformed {
    const char* script;
    const char* message;
};

// The rows also fix how words are split. A quoted "wait" is no command, ">=500" is one word and so
// leaves money without its number, and a "#" with nothing after it begins a comment, which is why
// "tap #" counts 0 arguments.
TEST(ScriptParser, MalformedScriptsNameTheFileLineAndFault) {
    // Several rows sit just past a limit: index 0 where counting starts at 1, "within 0" where the
    // time must be above 0 although "wait" takes 0, and 4294967296, which is 2 to the power 32 and
    // so one more than 32 bits can hold.
    const Malformed cases[] = {
        {"jump 3", "test.zcs:1: unknown command \"jump\""},
        {"\"wait\" 1", "test.zcs:1: unknown command \"wait\""},
        {"wait", "test.zcs:1: wait: expected \"wait S\", got 0 arguments"},
        {"wait soon", "test.zcs:1: wait: expected seconds (a number >= 0), got \"soon\""},
        {"wait -1", "test.zcs:1: wait: expected seconds (a number >= 0), got \"-1\""},
        {"wait nan", "test.zcs:1: wait: expected seconds (a number >= 0), got \"nan\""},
        {"frames 1.5", "test.zcs:1: frames: expected a whole number of frames >= 0, got \"1.5\""},
        {"tap 10", "test.zcs:1: tap: bad target \"10\": expected X,Y (pixels), @NAME, @:TYPE, @:TYPE/N, "
                   "@:TYPE.FIELD or #WIDGET"},
        {"tap 10,", "test.zcs:1: tap: bad target \"10,\": expected X,Y (pixels), @NAME, @:TYPE, @:TYPE/N, "
                    "@:TYPE.FIELD or #WIDGET"},
        {"tap @", "test.zcs:1: tap: bad target \"@\": expected a name after \"@\""},
        {"tap @+1,2,3", "test.zcs:1: tap: bad target \"@+1,2,3\": expected a name after \"@\""},
        {"move @:", "test.zcs:1: move: bad target \"@:\": expected a type after \"@:\""},
        {"move @:Tooth-Uc", "test.zcs:1: move: bad target \"@:Tooth-Uc\": bad type name \"Tooth-Uc\""},
        {"press @:ToothUc/0", "test.zcs:1: press: bad target \"@:ToothUc/0\": expected a number >= 1 after \"/\", "
                              "got \"0\""},
        {"press @:ToothUc/2.", "test.zcs:1: press: bad target \"@:ToothUc/2.\": bad field name \"\""},
        {"drag @Box @Goal+1,2 1", "test.zcs:1: drag: bad target \"@Goal+1,2\": bad offset \"+1,2\": expected "
                                  "+DX,DY,DZ (world units)"},
        {"drag @Box @Goal+1,2,3,4 1", "test.zcs:1: drag: bad target \"@Goal+1,2,3,4\": bad offset \"+1,2,3,4\": "
                                      "expected +DX,DY,DZ (world units)"},
        {"drag @Box @Goal", "test.zcs:1: drag: expected \"drag T1 T2 S\", got 2 arguments"},
        {"tap #", "test.zcs:1: tap: expected \"tap T\", got 0 arguments"},
        {"hold @Box", "test.zcs:1: hold: expected \"hold T S\", got 1 argument"},
        {"click", "test.zcs:1: click: expected \"click W\", got 0 arguments"},
        {"until", "test.zcs:1: until: expected \"until C [within S]\""},
        {"until scene 1 within soon", "test.zcs:1: until: within: expected seconds (a number > 0), got \"soon\""},
        {"until scene 1 within 0", "test.zcs:1: until: within: expected seconds (a number > 0), got \"0\""},
        {"expect", "test.zcs:1: expect: expected \"expect C\""},
        {"expect colour red", "test.zcs:1: expect: unknown condition \"colour\" (expected scene, marker, no marker, "
                              "active, inactive, interactable, money, pref, scale, text, event or objects)"},
        {"expect scene one", "test.zcs:1: expect: scene: expected a build index (a whole number >= 0), got \"one\""},
        {"expect scene", "test.zcs:1: expect: scene: expected \"scene N\""},
        {"expect marker", "test.zcs:1: expect: marker: expected \"marker NAME\""},
        {"expect marker Tooth less", "test.zcs:1: expect: marker: expected \"marker NAME\""},
        {"expect no mark X", "test.zcs:1: expect: no: expected \"no marker NAME\""},
        {"expect active", "test.zcs:1: expect: active: expected \"active NAME\""},
        {"expect interactable a b", "test.zcs:1: expect: interactable: expected \"interactable W\""},
        {"expect money = 5", "test.zcs:1: expect: money: expected a comparison (< <= == >= > !=), got \"=\""},
        {"expect money >= lots", "test.zcs:1: expect: money: expected a number, got \"lots\""},
        {"expect money >=500", "test.zcs:1: expect: money: expected \"money OP N\""},
        {"expect pref Money >=", "test.zcs:1: expect: pref: expected \"pref KEY OP N\""},
        {"expect event", "test.zcs:1: expect: event: expected the text an event name contains"},
        {"expect objects ToothUc > 1", "test.zcs:1: expect: objects: expected a type written \":TYPE\", got "
                                       "\"ToothUc\""},
        {"expect objects :ToothUc > ", "test.zcs:1: expect: objects: expected \"objects :TYPE OP N\""},
        {"expect scale Desk", "test.zcs:1: expect: scale: expected \"scale NAME OP N\""},
        {"expect text moneyText", "test.zcs:1: expect: text: expected \"text W TEXT\" (quote an empty text: \"\")"},
        {"load", "test.zcs:1: load: expected \"load N\", got 0 arguments"},
        {"load office", "test.zcs:1: load: expected a build index (a whole number >= 0), got \"office\""},
        {"load -1", "test.zcs:1: load: expected a build index (a whole number >= 0), got \"-1\""},
        {"store Money", "test.zcs:1: store: expected \"store KEY N\", got 1 argument"},
        {"store Money 1.5", "test.zcs:1: store: expected a whole number (32 bits), got \"1.5\""},
        {"store Money 4294967296", "test.zcs:1: store: expected a whole number (32 bits), got \"4294967296\""},
        {"dump \"unclosed", "test.zcs:1: unclosed quote"},
        {"quit now", "test.zcs:1: quit: expected \"quit\", got 1 argument"},
        // Lines count from 1 through comments, blank lines and CRLF endings.
        {"# a comment\r\n\r\nwait 1 # settle\r\nrelease now", "test.zcs:4: release: expected \"release\", got 1 "
                                                              "argument"},
        {"wait 1\nwait 2\n  bogus", "test.zcs:3: unknown command \"bogus\""},
    };
    // EXPECT rather than ASSERT in the loop: a row that fails is reported with its script and the
    // rows after it still run.
    for (const Malformed& c : cases) {
        // Made anew for each row, so that a message left by the row before cannot pass for this
        // one's.
        Script script;
        std::string error;
        EXPECT_FALSE(ScriptParser::Parse(c.script, "test.zcs", script, error)) << c.script;
        EXPECT_EQ(error, c.message) << "script: " << c.script;
    }
}

TEST(ScriptParser, AFileThatCannotBeReadIsAnErrorAtLineZero) {
    Script script;
    std::string error;
    EXPECT_FALSE(ScriptParser::Load("/nonexistent/dir/run.zcs", script, error));
    // The end of the message is the system's own text for a missing path, here because the folder
    // does not exist.
    EXPECT_EQ(error, "/nonexistent/dir/run.zcs:0: cannot read the script: No such file or directory");

    const auto dir = std::filesystem::temp_directory_path();
    // A directory does exist, so it gets a reason of its own. The same error string is passed
    // again and compared whole, which also shows that a new message replaces the old one instead
    // of being added to it.
    EXPECT_FALSE(ScriptParser::Load(dir, script, error));
    EXPECT_EQ(error, dir.string() + ":0: cannot read the script: it is a directory");

    const auto file = dir / "harness-parser-test.zcs";
    {
        // The inner block closes the stream, and so writes out its buffer, before Load opens the
        // file. Without it Load could find an empty file, which is a valid script, and the refusal
        // expected below would not come.
        std::ofstream out(file);
        out << "wait 1\nexpect nonsense\n";
    }
    EXPECT_FALSE(ScriptParser::Load(file, script, error));
    EXPECT_EQ(error, file.string() + ":2: expect: unknown condition \"nonsense\" (expected scene, marker, no marker, "
                                     "active, inactive, interactable, money, pref, scale, text, event or objects)");
    // Reached even when a check above has failed, because EXPECT does not leave the test.
    std::filesystem::remove(file);
}

TEST(ScriptParser, ReadsEveryCommandWithItsArguments) {
    const char* text = "# a whole script\n"
                       "wait 0.5\n"
                       "frames 3\n"
                       "press 10,20.5\n"
                       "move @Box+0,-0.5,1e-1\n"
                       "release\n"
                       "tap #chooseThisButton   # a widget target, then a comment\n"
                       "hold @:Teeth.SceneComponents.ToothUc/2 1.5\n"
                       "drag @:ToothUc @:ZombiePointsUc.teethPoint 0.25\n"
                       "click nextButton\n"
                       "click #finishButton\n"
                       "until marker ToothlessEvent within 30\n"
                       "until event level start\n"
                       "expect no marker Teeth::Components::CompletedEvent\n"
                       "expect pref FurnitureIndex != 2\n"
                       "expect objects :ToothUc >= 3\n"
                       "dump \"after the tray\"\n"
                       "dump\n"
                       "quit\n";
    Script script;
    std::string error;
    // ASSERT here and on the count: the checks below index up to c[17] and must not run on a
    // shorter list.
    ASSERT_TRUE(ScriptParser::Parse(text, "all.zcs", script, error)) << error;
    ASSERT_EQ(script.commands.size(), 18u);
    using K = ScriptCommand::Kind;
    const auto& c = script.commands;

    EXPECT_EQ(c[0].kind, K::Wait);
    EXPECT_EQ(c[0].line, 2);
    EXPECT_DOUBLE_EQ(c[0].seconds, 0.5);
    EXPECT_EQ(c[1].frames, 3);
    EXPECT_EQ(c[2].target.kind, Target::Kind::Screen);
    // Compared exactly, which is sound because 10 and 20.5 both have exact float values.
    EXPECT_EQ(c[2].target.screen, glm::vec2(10.0f, 20.5f));

    EXPECT_EQ(c[3].target.kind, Target::Kind::Object);
    // The first "+" ends the name and starts the offset. The signs and the exponent after it
    // belong to the numbers: "+0,-0.5,1e-1" gives 0, -0.5 and 0.1.
    EXPECT_EQ(c[3].target.name, "Box");
    EXPECT_TRUE(c[3].target.hasOffset);
    EXPECT_EQ(c[3].target.offset, glm::vec3(0.0f, -0.5f, 0.1f));
    EXPECT_EQ(c[4].kind, K::Release);

    EXPECT_EQ(c[5].kind, K::Tap);
    EXPECT_EQ(c[5].target.kind, Target::Kind::Widget);
    EXPECT_EQ(c[5].target.name, "chooseThisButton");
    // The command's own text, as run-time messages quote it, keeps the "#" of the target but drops
    // the spaces and the comment after it.
    EXPECT_EQ(c[5].text, "tap #chooseThisButton");

    EXPECT_EQ(c[6].target.kind, Target::Kind::Behaviour);
    // The dots stay in typePath, whether they part namespaces, as here, or a type from its field,
    // as in ZombiePointsUc.teethPoint below. The parser does not tell the two apart; that is left
    // to the look-up in the scene.
    EXPECT_EQ(c[6].target.typePath, "Teeth.SceneComponents.ToothUc");
    EXPECT_EQ(c[6].target.index, 2);
    EXPECT_DOUBLE_EQ(c[6].seconds, 1.5);

    EXPECT_EQ(c[7].target.typePath, "ToothUc");
    // 0 means that no "/N" was written. It cannot be mistaken for a written index, as "/0" is
    // refused.
    EXPECT_EQ(c[7].target.index, 0);
    EXPECT_EQ(c[7].target2.typePath, "ZombiePointsUc.teethPoint");
    EXPECT_DOUBLE_EQ(c[7].seconds, 0.25);

    // click takes a widget with or without the "#"; both forms end as the bare name.
    EXPECT_EQ(c[8].kind, K::Click);
    EXPECT_EQ(c[8].target.name, "nextButton");
    EXPECT_EQ(c[9].target.name, "finishButton");

    EXPECT_EQ(c[10].condition.kind, Condition::Kind::Marker);
    EXPECT_EQ(c[10].condition.name, "ToothlessEvent");
    // For until, seconds holds the limit given after "within", not a time to wait out.
    EXPECT_DOUBLE_EQ(c[10].seconds, 30.0);
    EXPECT_EQ(c[11].condition.kind, Condition::Kind::Event);
    // Unquoted words after "event" are joined into one text, so "level start" needs no quotes.
    EXPECT_EQ(c[11].condition.name, "level start");
    EXPECT_DOUBLE_EQ(c[11].seconds, 120.0);  // the default

    // "no marker" is a condition kind of its own, not a marker condition with a flag, so code that
    // switches on the kind has to handle both.
    EXPECT_EQ(c[12].condition.kind, Condition::Kind::NoMarker);
    EXPECT_EQ(c[12].condition.name, "Teeth::Components::CompletedEvent");
    EXPECT_EQ(c[13].condition.kind, Condition::Kind::Pref);
    EXPECT_EQ(c[13].condition.name, "FurnitureIndex");
    EXPECT_EQ(c[13].condition.op, App::Harness::CompareOp::NotEqual);
    EXPECT_DOUBLE_EQ(c[13].condition.value, 2.0);
    EXPECT_EQ(c[14].condition.kind, Condition::Kind::Objects);
    // The ":" that objects requires before a type is not kept in the name.
    EXPECT_EQ(c[14].condition.name, "ToothUc");
    EXPECT_EQ(c[14].condition.op, App::Harness::CompareOp::GreaterEqual);

    EXPECT_EQ(c[15].label, "after the tray");
    // A dump without a label is valid and leaves the label empty.
    EXPECT_EQ(c[16].label, "");
    EXPECT_EQ(c[17].kind, K::Quit);
}

// A text condition uses two fields: name for the widget and label for the text it must show. The
// commands are checked out of order; the conditions are commands 2 to 4.
TEST(ScriptParser, SetUpCommandsAndTheScaleAndTextConditions) {
    Script script;
    std::string error;
    ASSERT_TRUE(ScriptParser::Parse("store FurnitureIndex -5\nload 4\nexpect scale Chair1New >= 0.5\n"
                                    "expect text moneyText 500$\nexpect text decorUpgrade.costText \"\"\n",
                                    "s.zcs", script, error))
        << error;
    ASSERT_EQ(script.commands.size(), 5u);
    EXPECT_EQ(script.commands[3].condition.kind, Condition::Kind::Text);
    EXPECT_EQ(script.commands[3].condition.name, "moneyText");
    // Kept as text although it begins with digits; only conditions with an operator read a number.
    EXPECT_EQ(script.commands[3].condition.label, "500$");
    EXPECT_EQ(script.commands[4].condition.name, "decorUpgrade.costText");
    // The quotes make the empty text a word of its own. Without them the argument would be
    // missing, which the malformed scripts above show to be refused.
    EXPECT_EQ(script.commands[4].condition.label, "");
    EXPECT_EQ(script.commands[0].kind, ScriptCommand::Kind::Store);
    EXPECT_EQ(script.commands[0].key, "FurnitureIndex");
    // store takes a negative number, while load refuses one because a build index starts at 0.
    EXPECT_EQ(script.commands[0].value, -5);
    EXPECT_EQ(script.commands[1].kind, ScriptCommand::Kind::Load);
    EXPECT_EQ(script.commands[1].scene, 4);
    const Condition& scale = script.commands[2].condition;
    EXPECT_EQ(scale.kind, Condition::Kind::Scale);
    EXPECT_EQ(scale.name, "Chair1New");
    EXPECT_EQ(scale.op, App::Harness::CompareOp::GreaterEqual);
    EXPECT_DOUBLE_EQ(scale.value, 0.5);
}

TEST(ScriptParser, TargetIndexWithAFieldAndQuotedEventText) {
    Target target;
    std::string why;
    // ParseTarget gets the bare target, with no file or line around it. The text is cut into type
    // TrayPointsUc, index 3, field spawn and offset (1, 0, 0).
    ASSERT_TRUE(ScriptParser::ParseTarget("@:TrayPointsUc/3.spawn+1,0,0", target, why)) << why;
    EXPECT_EQ(target.typePath, "TrayPointsUc");
    EXPECT_EQ(target.index, 3);
    // Behind an index the field goes here and typePath keeps the type alone; without an index it
    // would have stayed joined to typePath.
    EXPECT_EQ(target.fieldAfterIndex, "spawn");
    EXPECT_EQ(target.offset, glm::vec3(1.0f, 0.0f, 0.0f));

    Script script;
    ASSERT_TRUE(ScriptParser::Parse("until event \"SEND EVENT: Start level 1\" within 5", "q.zcs", script, why)) << why;
    // Inside quotes the colon and the spaces are plain text. The "within" after the closing quote
    // is still read as the limit, giving 5 s in place of the default 120.
    EXPECT_EQ(script.commands[0].condition.name, "SEND EVENT: Start level 1");
    EXPECT_DOUBLE_EQ(script.commands[0].seconds, 5.0);
}

// A script with nothing to do is valid, not an error. "#tap 1,1" counts as a comment because the
// "#" opens the line; after a command word, as in "tap #chooseThisButton", it starts a widget
// target.
TEST(ScriptParser, EmptyAndCommentOnlyScriptsHaveNoCommands) {
    for (const char* text : {"", "\n\n", "# nothing\n   # still nothing", "#tap 1,1"}) {
        Script script;
        std::string error;
        EXPECT_TRUE(ScriptParser::Parse(text, "e.zcs", script, error)) << error;
        EXPECT_TRUE(script.commands.empty()) << text;
    }
}

}  // namespace
