#pragma once
// A Prompter that answers from a script and records what was asked and shown.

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

    std::deque<std::optional<QString>> answers; // input boxes, in order (nullopt = Cancel)
    std::deque<bool> confirmations;             // OK/Cancel questions, in order
    std::vector<Asked> asked;
    std::vector<Shown> messages;
    std::vector<Shown> questions;

    std::optional<QString> inputBox(const QString& prompt, const QString& title,
                                    const QString& defaultText, bool secret) override
    {
        asked.push_back({prompt, title, defaultText, secret});
        if (answers.empty())
            return std::nullopt;
        auto a = answers.front();
        answers.pop_front();
        return a;
    }
    void message(const QString& text, const QString& title, MsgIcon) override
    {
        messages.push_back({text, title});
    }
    bool confirm(const QString& text, const QString& title, MsgIcon) override
    {
        questions.push_back({text, title});
        if (confirmations.empty())
            return false;
        const bool b = confirmations.front();
        confirmations.pop_front();
        return b;
    }

    QString lastMessage() const { return messages.empty() ? QString() : messages.back().text; }
};

} // namespace ost::test
