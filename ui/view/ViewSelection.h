#pragma once

namespace velar {

/// The selection, the edit cursor and the drag anchor of a view, as frame numbers of its
/// sound: 0 ≤ start ≤ end ≤ frames and 0 ≤ cursor ≤ frames after every operation. An empty
/// selection (start = end) stands for the whole sound to the operations that read it.
class CViewSelection {
public:
    int Start() const { return m_nStart; }
    int End() const { return m_nEnd; }
    int Cursor() const { return m_nCursor; }
    int Anchor() const { return m_nAnchor; }
    bool IsEmpty() const { return m_nStart == m_nEnd; }
    int Frames() const { return m_nFrames; }

    /// The sound's length; everything is held inside it.
    void SetFrames(int frames);

    /// Start and end in either order; both are held to 0 … frames.
    void Set(int a, int b);
    /// The start moves; the end follows when it would come before it.
    void SetStart(int frame);
    /// The end moves; the start follows when it would come after it.
    void SetEnd(int frame);
    void SetCursor(int frame);
    void SetAnchor(int frame);
    /// Start = end = the cursor.
    void CollapseToCursor() { Set(m_nCursor, m_nCursor); }

    /// Shift-click: the start moves to the frame when it lies before the end, else the end.
    void MoveNearerEdge(int frame);

    /// A cursor key: the cursor moves by delta frames (held to 0 … frames). Without extend the
    /// selection collapses to it; with extend a cursor at or before the start becomes the start
    /// (moving left) and one beyond the end becomes the end (moving right).
    void StepCursor(int delta, bool extend);

private:
    int Clamp(int frame) const;

    int m_nStart = 0;
    int m_nEnd = 0;
    int m_nCursor = 0;
    int m_nAnchor = 0;
    int m_nFrames = 0;
};

} // namespace velar
