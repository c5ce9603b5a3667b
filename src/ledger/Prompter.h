#pragma once
// The questions and messages that the ledger's rules put to the operator. The
// windows answer them with dialogs; tests answer them from a script.

#include <QString>
#include <optional>

namespace ost {

enum class MsgIcon { None, Information, Warning, Critical, Question };

class Prompter {
public:
    virtual ~Prompter() = default;

    // How an input box shows what is typed: as typed, or as "*" (a password).
    enum class Echo { Plain, Secret };
    // An input box; nullopt when the operator cancels.
    virtual std::optional<QString> inputBox(const QString& prompt, const QString& title,
                                            const QString& defaultText, Echo echo = Echo::Plain) = 0;

    // A modal message with an OK button.
    virtual void message(const QString& text, const QString& title, MsgIcon icon = MsgIcon::None) = 0;

    // An OK/Cancel question; true for OK.
    virtual bool confirm(const QString& text, const QString& title,
                         MsgIcon icon = MsgIcon::Question) = 0;
};

} // namespace ost
