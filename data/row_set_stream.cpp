#include "data/row_set_stream.h"

void RowSetArrival::restart() {
    m_body.clear();
    m_framer = {};
    m_fieldsRead = false;
    m_failed = false;
    clear();
}

void RowSetArrival::take(std::string_view piece) {
    m_body.append(piece);
    if (m_failed || m_framer.state() == RowSetFramer::State::Irregular)
        return;
    m_framer.scan(m_body);
    if (m_framer.state() != RowSetFramer::State::Rows &&
        m_framer.state() != RowSetFramer::State::End)
        return;
    if (!m_fieldsRead) {
        m_fieldsRead = true;
        if (!readFields(m_framer.fields(m_body))) {
            m_failed = true;
            return;
        }
    }
    if (m_framer.rowBytesReady() >= m_runBytes)
        readWaitingRows();
}

bool RowSetArrival::readWaitingRows() {
    const std::string_view rows = m_framer.takeRows(m_body);
    if (rows.empty() || readRun(rows))
        return true;
    m_failed = true;
    return false;
}

bool RowSetArrival::finish() {
    if (!m_failed && m_fieldsRead && m_framer.state() == RowSetFramer::State::End &&
        readWaitingRows())
        return true;
    clear();
    return decodeWhole(m_body);
}
