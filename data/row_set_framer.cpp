#include "data/row_set_framer.h"

namespace {

constexpr std::string_view kHead = R"({"fields":[)";
constexpr std::string_view kRowsKey = R"(,"rows":[)";

// True while `text` may still become `whole` as more arrives.
bool mayBecome(std::string_view text, std::string_view whole) {
    return whole.substr(0, text.size()) == text.substr(0, whole.size());
}

} // namespace

void RowSetFramer::scan(std::string_view text) {
    if (m_state == State::Head)
        scanHead(text);
    if (m_state == State::Rows || m_state == State::End)
        scanRows(text);
}

void RowSetFramer::scanHead(std::string_view text) {
    // The names are few and short: scanned again from the start until they are all in.
    if (!mayBecome(text, kHead)) {
        m_state = State::Irregular;
        return;
    }
    std::size_t i = kHead.size();
    bool inText = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (inText) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inText = false;
        } else if (c == '"') {
            inText = true;
        } else if (c == ']') {
            break;
        } else if (c != ',') {
            m_state = State::Irregular;
            return;
        }
    }
    if (i >= text.size()) {
        if (text.size() > kMaxHeadBytes)
            m_state = State::Irregular;
        return;
    }
    const std::size_t fieldsEnd = i + 1;
    const std::string_view rest = text.substr(fieldsEnd);
    if (!mayBecome(rest, kRowsKey)) {
        m_state = State::Irregular;
        return;
    }
    if (rest.size() < kRowsKey.size())
        return;
    m_fieldsEnd = fieldsEnd;
    m_rowsFrom = m_rowsEnd = m_scanned = fieldsEnd + kRowsKey.size();
    m_state = State::Rows;
}

void RowSetFramer::scanRows(std::string_view text) {
    Expect expect = m_expect;
    std::size_t i = m_scanned;
    const std::size_t size = text.size();
    const char* bytes = text.data();
    for (; i < size; ++i) {
        const char c = bytes[i];
        switch (expect) {
        case Expect::InText:
            // Most of a row is text: run to the next quote or backslash.
            while (i < size && bytes[i] != '"' && bytes[i] != '\\')
                ++i;
            if (i < size)
                expect = bytes[i] == '"' ? Expect::InRow : Expect::Escaped;
            break;
        case Expect::Escaped:
            expect = Expect::InText;
            break;
        case Expect::InRow:
            if (c == '"') {
                expect = Expect::InText;
            } else if (c == ']') {
                m_rowsEnd = i + 1;
                expect = Expect::CommaOrEnd;
            } else if (c == '[' || c == '{') {
                m_state = State::Irregular;
                return;
            }
            break;
        case Expect::RowOrEnd:
        case Expect::Row:
            if (c == '[')
                expect = Expect::InRow;
            else if (c == ']' && expect == Expect::RowOrEnd)
                expect = Expect::Close;
            else
                m_state = State::Irregular;
            break;
        case Expect::CommaOrEnd:
            if (c == ',')
                expect = Expect::Row;
            else if (c == ']')
                expect = Expect::Close;
            else
                m_state = State::Irregular;
            break;
        case Expect::Close:
            if (c == '}') {
                expect = Expect::Blank;
                m_state = State::End;
            } else {
                m_state = State::Irregular;
            }
            break;
        case Expect::Blank:
            if (c != ' ' && c != '\n' && c != '\r' && c != '\t')
                m_state = State::Irregular;
            break;
        }
        if (m_state == State::Irregular)
            return;
    }
    m_scanned = size;
    m_expect = expect;
}

std::string_view RowSetFramer::fields(std::string_view text) const {
    const std::size_t from = kHead.size() - 1; // the names' "[", the head's last byte
    return text.substr(from, m_fieldsEnd - from);
}

std::string_view RowSetFramer::takeRows(std::string_view text) {
    if (m_rowsEnd <= m_rowsFrom)
        return {};
    const std::string_view rows = text.substr(m_rowsFrom, m_rowsEnd - m_rowsFrom);
    m_rowsFrom = m_rowsEnd + 1; // past the comma before the next row
    return rows;
}
