/*
 * Turns each playback report into a scroll request and a cursor column, and leaves it to the
 * caller to carry them out. Positions are pixels along the whole strip, of which the view shows a
 * page starting at time.pos. Between two playbacks Reset() has to run, or the next one takes no
 * new restore position.
 */
#include "ui/view/PlayCursor.h"

#include <algorithm>
#include <cstdint>

#include "ui/view/ViewGeometry.h"

namespace velar {

PlayCursorStep CPlayCursor::Update(int bytePos, int dataBytes, bool final, const CViewGeometry& geometry, bool selectionPlaying,
                                   int selStart, int waveWidth)
{
    PlayCursorStep step;
    const ScrollAxis& time = geometry.time;
    if (dataBytes <= 0 || bytePos < 0 || time.range <= 0) {
        m_nColumn = -1;
        return step;
    }
    const int64_t p = static_cast<int64_t>(bytePos) * time.range / dataBytes;
    // The visible page: the bar's page, which is wider than the area when everything shows.
    const int page = std::max(1, std::min(time.page, waveWidth));
    int left = time.pos;
    // Moving left along with the request makes the column below count from the new scroll
    // position.
    auto scrollTo = [&](int64_t position) {
        const int target = static_cast<int>(std::clamp<int64_t>(position, 0, time.MaxPos()));
        step.scroll = true;
        step.scrollTo = target;
        left = target;
    };

    if (m_bFirst) {
        m_bFirst = false;
        m_bHasRestore = true;
        m_nRestore = time.pos;
        const int start = geometry.StripOfFrame(selStart);
        if (selectionPlaying && start < time.pos) {
            // The place to go back to is then this new one, not where the view stood: start 600 in
            // an area 400 pixels wide gives 400.
            m_nRestore = std::max(0, start - waveWidth / 2);
            scrollTo(m_nRestore);
        }
    }
    if (final) {
        m_nColumn = -1;
        return step;
    }

    if (!m_bFollow && p >= static_cast<int64_t>(left) + page) m_bFollow = true;
    if (m_bFollow) {
        const int half = page / 2;
        m_nOffset = geometry.FramesPerPixel() < 9 ? half : std::min(m_nOffset + 2, half);
        // Puts the cursor m_nOffset pixels before the right edge: p = 2000, page 800 and offset
        // 400 give 1600, so the cursor lands on column 400.
        const int64_t target = m_nOffset - page + p;
        if (++m_nReports % 3 == 0) scrollTo(target);
        if (target + page > time.range) m_bFollow = false;
    }
    const int64_t column = p - left;
    m_nColumn = column >= 0 && column < page ? static_cast<int>(column) : -1;
    step.column = m_nColumn;
    return step;
}

void CPlayCursor::Reset()
{
    // The restore position is left alone, so it can still be taken after a reset.
    m_nOffset = 0;
    m_nReports = 0;
    m_bFirst = true;
    m_bFollow = false;
    m_nColumn = -1;
}

bool CPlayCursor::TakeRestorePosition(int& position)
{
    if (!m_bHasRestore) return false;
    m_bHasRestore = false;
    position = m_nRestore;
    return true;
}

} // namespace velar
