#pragma once
// The developer console: named commands plus the fields and operations components declare in
// `reflect`. The same commands run typed in the windowed game (backquote key) and from a script
// (`dinostomp --headless --script FILE`). Engine modules add their own commands (input: key, axis,
// touch; ui: click, text; render: screenshot) through registerCommand.
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {

// What a command did: ok or not, and what it printed (for queries, the value `expect` compares).
struct CommandResult {
    bool ok = true;
    std::string output;
    static CommandResult value(std::string v) { return {true, std::move(v)}; }
    static CommandResult fail(std::string why) { return {false, std::move(why)}; }
};

class Console {
public:
    // Receives the arguments after the command word; quoted arguments arrive unquoted and
    // unescaped ("a b" -> a b, "\n" -> newline).
    using Handler = std::function<CommandResult(const std::vector<std::string>& args)>;

    // The console of this process.
    static Console& get();

    // Adds or replaces a command. A query prints a value that `expect` can compare.
    void registerCommand(const std::string& name, const std::string& usage, Handler handler, bool isQuery = false);
    bool hasCommand(const std::string& name) const;
    // Runs one line ("set PlayArea.mf_Time 5"). Blank lines and lines starting with # do nothing.
    CommandResult execute(const std::string& line);
    // Runs a whole script; stops at the first failure. Returns the failing line number, or 0.
    int runScript(const std::string& text, std::string* failure = nullptr);
    bool runScriptFile(const std::string& path, std::string* failure = nullptr);

    // How `frames N` / `wait S` advance the game: the app supplies the runner (N frames of 1/60 s
    // real time each).
    void setFrameRunner(std::function<void(int frames)> runner) { m_frameRunner = std::move(runner); }
    void runFrames(int frames);

    // Output of commands that print (echo, get, ...) goes here; default: stdout.
    void setOutput(std::function<void(const std::string&)> out) { m_output = std::move(out); }
    void print(const std::string& text);

    // Splits a line into words; "quoted strings" with C escapes are one word.
    static std::vector<std::string> tokenize(const std::string& line, bool* ok = nullptr);
    // Shortest text of a float that reads back to the same float ("0.1", "5", "-2.5").
    static std::string formatFloat(float value);
    // Every number in a text, in order ("(1, -2.5, 3e2)" -> 1, -2.5, 300).
    static std::vector<double> numbersIn(const std::string& text);

    std::vector<std::string> commandNames() const;
    // Whether a command is a query (prints a value, even an empty one).
    bool isQuery(const std::string& name) const;
    // Up to five of `candidates` that look like a mistyped `name` (edit distance, or containing it,
    // ignoring case), closest first; for error messages.
    static std::vector<std::string> closeNames(const std::string& name, const std::vector<std::string>& candidates);
    // " (close: A, B)" or "" when nothing is close.
    static std::string closeNamesNote(const std::string& name, const std::vector<std::string>& candidates);

private:
    Console();
    struct Command {
        std::string usage;
        Handler handler;
        bool isQuery = false;
    };
    void registerBuiltins();
    CommandResult runExpect(const std::vector<std::string>& args);

    std::map<std::string, Command> m_commands;
    std::function<void(int)> m_frameRunner;
    std::function<void(const std::string&)> m_output;
};

}  // namespace engine
