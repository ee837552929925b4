#pragma once

#include "SiteSecrets.h"

namespace dabir::admin {

// Asks on the terminal the admin tool runs in: the question on the error output, the answer read from the
// standard input with echo turned off (and on again afterwards, also when the tool is interrupted). Nobody
// is there to ask when the standard input is no terminal.
class TerminalPrompt : public SecretPrompt {
public:
    bool canAsk() const override;
    std::optional<QString> ask(const QString& question) override;
    void tell(const QString& line) override;
};

}  // namespace dabir::admin
