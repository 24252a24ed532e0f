#pragma once

#include <cstddef>
#include <string_view>

/// Finds, in a row-set answer that is still arriving, the rows that are complete, so that
/// they can be decoded before the rest comes. It knows only the server's own layout,
/// {"fields":[...],"rows":[[...],...]} with nothing between the tokens but the values;
/// anything else makes it irregular, and the answer is then decoded whole once it is in.
/// It checks the layout between the values, not the values themselves: the decoder does.
class RowSetFramer {
public:
    enum class State {
        Head,      // the field names are not all in yet
        Rows,      // the field names are in; rows arrive
        End,       // the rows' array and the answer have ended
        Irregular, // not the server's layout: decode the answer whole
    };

    /// Scans what has been appended to `text` since the last call; `text` is the answer
    /// so far and only grows.
    void scan(std::string_view text);
    State state() const { return m_state; }

    /// The field names' array, "[...]", once the state has left Head.
    std::string_view fields(std::string_view text) const;
    /// The complete rows not yet taken, "[...],...,[...]" (empty when none), and marks them
    /// taken.
    std::string_view takeRows(std::string_view text);
    /// Bytes of complete rows not yet taken.
    std::size_t rowBytesReady() const {
        return m_rowsEnd > m_rowsFrom ? m_rowsEnd - m_rowsFrom : 0;
    }

private:
    enum class Expect { RowOrEnd, Row, CommaOrEnd, InRow, InText, Escaped, Close, Blank };
    static constexpr std::size_t kMaxHeadBytes = std::size_t{64} << 10;

    void scanHead(std::string_view text);
    void scanRows(std::string_view text);

    State m_state = State::Head;
    Expect m_expect = Expect::RowOrEnd;
    std::size_t m_scanned = 0;   // bytes of text looked at
    std::size_t m_fieldsEnd = 0; // one past their "]"
    std::size_t m_rowsFrom = 0;  // where the rows not yet taken start
    std::size_t m_rowsEnd = 0;   // one past the last complete row
};
