#pragma once

#include <QValidator>

/// Raises every letter of a line edit's text as it is typed or pasted (codes, names of
/// circuits).
class UpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        input = input.toUpper();
        return Acceptable;
    }
};
