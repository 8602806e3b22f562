// The save's questions as the terminal asks them, answered from a script.
#include "cli/terminalquestions.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The typed lines as a stream the questions read.
class TypedAnswers {
public:
    // Holds the text and the stream over it together, so that the buffer lives as long as the
    // stream.
    explicit TypedAnswers(std::string text) : m_text(std::move(text))
    {
        // fmemopen reads straight from m_text's buffer without copying it, so the string must not
        // change while the stream is open.
        m_file = fmemopen(m_text.data(), m_text.size(), "r");
    }
    // The destructor body runs before the members go, so the stream is closed while its buffer
    // still exists.
    ~TypedAnswers() { std::fclose(m_file); }
    // A copy would close the same stream a second time and would read from the other object's
    // buffer.
    TypedAnswers(const TypedAnswers&) = delete;
    TypedAnswers& operator=(const TypedAnswers&) = delete;

    std::FILE* file() const { return m_file; }

private:
    std::string m_text;
    std::FILE* m_file;
};

RenameRequest Request(const std::string& proposedStem)
{
    return {"averylongphotoname.jpg", proposedStem, ".bmp", false};
}

TEST(TerminalQuestions, NewNamesAreTypedOrTheProposalTaken)
{
    struct Case {
        std::string typed;
        std::string proposed;
        std::optional<std::string> stem;
    };
    // The six-character Japanese proposal comes back as its first four characters, while the eight
    // letters of "averylon" pass whole. An empty line accepts the proposal; no line at all gives
    // no answer.
    const Case cases[] = {
        {"beach\n", "averylon", "beach"},
        {"\n", "averylon", "averylon"},
        // Asked again after a name the unit cannot read, the proposal is cut.
        {"\n", "写真の日記帳", "写真の日"},
        {"", "averylon", std::nullopt},  // end of input cancels the save
    };
    for (const Case& c : cases) {
        TypedAnswers in(c.typed);
        TerminalQuestions questions(OverwritePolicy::Ask, in.file(), true);
        const std::optional<RenameAnswer> answer = questions.askNewName(Request(c.proposed));
        // ASSERT leaves the test on a mismatch, so the comparison below never dereferences an
        // empty c.stem.
        ASSERT_EQ(answer.has_value(), c.stem.has_value()) << c.proposed;
        if (answer) {
            EXPECT_EQ(answer->stem, *c.stem) << c.proposed;
        }
    }
}

TEST(TerminalQuestions, WithoutATerminalTheProposalIsTaken)
{
    TypedAnswers in("ignored\n");
    // With false as the last argument the waiting line is not used as the name: the result is the
    // proposal, not "ignored".
    TerminalQuestions questions(OverwritePolicy::Skip, in.file(), false);
    EXPECT_EQ(questions.askNewName(Request("averylon"))->stem, "averylon");
}

TEST(TerminalQuestions, OverwriteAnswers)
{
    struct Case {
        OverwritePolicy policy;
        std::string typed;
        OverwriteChoice choice;
        std::string newStem;
    };
    // All and Skip decide by themselves, so the "y" typed under Skip has no effect. Under Ask,
    // "what" is no valid answer and the question is put again; "r" then takes the next line,
    // "sunset", as the new name. End of input skips the file. newStem stays empty except for
    // SaveAs.
    const Case cases[] = {
        {OverwritePolicy::All, "", OverwriteChoice::OverwriteAll, ""},
        {OverwritePolicy::Skip, "y\n", OverwriteChoice::Skip, ""},
        {OverwritePolicy::Ask, "y\n", OverwriteChoice::Overwrite, ""},
        {OverwritePolicy::Ask, "a\n", OverwriteChoice::OverwriteAll, ""},
        {OverwritePolicy::Ask, "s\n", OverwriteChoice::Skip, ""},
        {OverwritePolicy::Ask, "what\nr\nsunset\n", OverwriteChoice::SaveAs, "sunset"},
        {OverwritePolicy::Ask, "", OverwriteChoice::Skip, ""},
    };
    for (const Case& c : cases) {
        TypedAnswers in(c.typed);
        TerminalQuestions questions(c.policy, in.file(), true);
        const OverwriteAnswer answer =
            questions.askOverwrite("exists", "photo.bmp", Request("photo"));
        EXPECT_EQ(answer.choice, c.choice) << c.typed;
        EXPECT_EQ(answer.newName.stem, c.newStem) << c.typed;
    }
}

}  // namespace
