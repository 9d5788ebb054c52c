/*
 * Holds every stored position inside the sound by passing it through Clamp first. StepCursor moves
 * the cursor and then fits the selection to it, while SetFrames re-fits all positions when the
 * length changes.
 */
#include "ui/view/ViewSelection.h"

#include <algorithm>
#include <cstdint>

namespace velar {

int CViewSelection::Clamp(int frame) const { return std::clamp(frame, 0, std::max(m_nFrames, 0)); }

void CViewSelection::SetFrames(int frames)
{
    m_nFrames = std::max(frames, 0);
    // Set doubles as the re-fit: when the sound shrinks to 100 frames, a selection 80 … 150
    // becomes 80 … 100.
    Set(m_nStart, m_nEnd);
    m_nCursor = Clamp(m_nCursor);
    m_nAnchor = Clamp(m_nAnchor);
}

void CViewSelection::Set(int a, int b)
{
    m_nStart = Clamp(std::min(a, b));
    m_nEnd = Clamp(std::max(a, b));
}

void CViewSelection::SetStart(int frame)
{
    m_nStart = Clamp(frame);
    m_nEnd = std::max(m_nEnd, m_nStart);
}

void CViewSelection::SetEnd(int frame)
{
    m_nEnd = Clamp(frame);
    m_nStart = std::min(m_nStart, m_nEnd);
}

void CViewSelection::SetCursor(int frame) { m_nCursor = Clamp(frame); }

void CViewSelection::SetAnchor(int frame) { m_nAnchor = Clamp(frame); }

void CViewSelection::MoveNearerEdge(int frame)
{
    frame = Clamp(frame);
    if (frame < m_nEnd)
        m_nStart = frame;
    else
        m_nEnd = frame;
}

void CViewSelection::StepCursor(int delta, bool extend)
{
    // The sum is formed in 64 bits, so a huge delta saturates instead of overflowing int.
    m_nCursor = Clamp(static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(m_nCursor) + delta, INT32_MIN, INT32_MAX)));
    if (!extend) {
        CollapseToCursor();
        return;
    }
    if (delta < 0 && m_nCursor <= m_nStart) m_nStart = m_nCursor;
    if (delta > 0 && m_nCursor > m_nEnd) m_nEnd = m_nCursor;
}

} // namespace velar
