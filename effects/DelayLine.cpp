/*
 * Hands out consecutive stretches of one array and, when the next would pass its end, first moves
 * the last m_nHistory values to the front.
 */
#include "effects/DelayLine.h"

#include <algorithm>
#include <cstring>

namespace velar {

CDelayLine::CDelayLine(int history)
    : m_buffer(static_cast<size_t>(std::max(history, 1)) + kSpan, 0.0f), m_nHistory(std::max(history, 1)), m_nPos(m_nHistory)
{
}

float* CDelayLine::Reserve(int n)
{
    if (m_nPos + n > static_cast<int>(m_buffer.size())) {
        // The two ranges overlap when the history is longer than the distance moved, hence
        // memmove.
        std::memmove(m_buffer.data(), m_buffer.data() + m_nPos - m_nHistory, static_cast<size_t>(m_nHistory) * sizeof(float));
        m_nPos = m_nHistory;
    }
    float* p = m_buffer.data() + m_nPos;
    m_nPos += n;
    return p;
}

void CDelayLine::Clear()
{
    std::fill(m_buffer.begin(), m_buffer.end(), 0.0f);
    m_nPos = m_nHistory;
}

} // namespace velar
