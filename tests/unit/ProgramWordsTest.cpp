// Splitting the external program text into words as a shell would, without one.
#include <gtest/gtest.h>

#include "output/ExternalProgram.h"

namespace {

// Each case checks that the split succeeds and gives exactly these words; quotes and backslashes
// group or escape text, while $, ~, globs, backticks and shell operators stay literal words.
TEST(ProgramWords, SplitLikeAShellWithoutExpanding) {
    struct Case {
        const char* text;
        std::vector<wxString> words;
    } cases[] = {
        {"gimp", {"gimp"}},
        {"  flatpak   run\torg.gimp.GIMP ", {"flatpak", "run", "org.gimp.GIMP"}},
        {"gimp -n", {"gimp", "-n"}},
        {"'/opt/my tools/edit' --title 'a  b'", {"/opt/my tools/edit", "--title", "a  b"}},
        {"edit \"it's \\\"x\\\" \\$HOME \\a\"", {"edit", "it's \"x\" $HOME \\a"}},
        {"edit a\\ b \\'c", {"edit", "a b", "'c"}},
        {"edit '' \"\" x''y", {"edit", "", "", "xy"}},
        // Nothing is expanded, redirected or run.
        {"edit $HOME ~ *.png `id` $(id) >out ; rm",
         {"edit", "$HOME", "~", "*.png", "`id`", "$(id)", ">out", ";", "rm"}},
        {"edit 'single \\ stays'", {"edit", "single \\ stays"}},
        {"edit a\\\nb", {"edit", "ab"}},
        {"", {}},
        {"   ", {}},
    };
    for (const Case& c : cases) {
        // The vector starts non-empty, so the comparison shows that the split replaces its
        // contents rather than appending to them.
        std::vector<wxString> words{"left over"};
        EXPECT_TRUE(SplitProgramWords(wxString::FromUTF8(c.text), words)) << c.text;
        EXPECT_EQ(words, c.words) << c.text;
    }
    // An unclosed quote, or a trailing backslash with nothing after it to escape, makes the split
    // fail.
    for (const char* unclosed : {"edit 'a", "edit \"a", "edit \"a\\\"", "edit a\\"}) {
        std::vector<wxString> words{"left over"};
        EXPECT_FALSE(SplitProgramWords(unclosed, words)) << unclosed;
        // A failed split leaves the vector empty, with neither the earlier word nor any partial
        // words.
        EXPECT_TRUE(words.empty()) << unclosed;
    }
}

}  // namespace
