#pragma once
// A Prompter that answers from a script and records what was asked and shown:
// every box in order (shown), and the input boxes, messages and questions each
// on their own.

#include "ledger/Prompter.h"

#include <QString>
#include <deque>
#include <optional>
#include <vector>

namespace ost::test {

class FakePrompter : public Prompter {
public:
    struct Shown {
        QString text;
        QString title;
    };
    struct Asked {
        QString prompt;
        QString title;
        QString defaultText;
        bool secret;
    };
    struct Box {
        QString kind; // "message", "confirm" or "input"
        QString text;
        QString title;
        MsgIcon icon = MsgIcon::None;
    };

    std::deque<std::optional<QString>> answers; // input boxes, in order (nullopt = Cancel)
    std::deque<bool> confirmations;             // OK/Cancel questions, in order
    bool okWhenUnscripted = false;              // the answer to a question past the script
    std::vector<Box> shown;
    std::vector<Asked> asked;
    std::vector<Shown> messages;
    std::vector<Shown> questions;

    std::optional<QString> inputBox(const QString& prompt, const QString& title,
                                    const QString& defaultText, Echo echo) override
    {
        shown.push_back({QStringLiteral("input"), prompt, title});
        asked.push_back({prompt, title, defaultText, echo == Echo::Secret});
        if (answers.empty())
            return std::nullopt;
        auto a = answers.front();
        answers.pop_front();
        return a;
    }
    void message(const QString& text, const QString& title, MsgIcon icon) override
    {
        shown.push_back({QStringLiteral("message"), text, title, icon});
        messages.push_back({text, title});
    }
    bool confirm(const QString& text, const QString& title, MsgIcon icon) override
    {
        shown.push_back({QStringLiteral("confirm"), text, title, icon});
        questions.push_back({text, title});
        if (confirmations.empty())
            return okWhenUnscripted;
        const bool b = confirmations.front();
        confirmations.pop_front();
        return b;
    }

    QString lastMessage() const { return messages.empty() ? QString() : messages.back().text; }
};

} // namespace ost::test
