#pragma once
// The operator's answers through Qt's modal dialogs. Each box belongs to the
// window the operator is working in (the modal window, else the active one,
// else the main window the program gives), so that it shows over that window
// and leaves it on top when it closes; its frame has only a close button.

#include "ledger/Prompter.h"

class QWidget;

namespace ost {

class DialogPrompter : public Prompter {
public:
    explicit DialogPrompter(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }

    std::optional<QString> inputBox(const QString& prompt, const QString& title,
                                    const QString& defaultText, Echo echo) override;
    void message(const QString& text, const QString& title, MsgIcon icon) override;
    bool confirm(const QString& text, const QString& title, MsgIcon icon) override;

private:
    QWidget* owner() const;

    QWidget* parent_;
};

} // namespace ost
