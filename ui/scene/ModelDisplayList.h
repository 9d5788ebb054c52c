#pragma once

namespace velar {

class CListenerModel;

/// The listener model compiled into one OpenGL display list, made again only when the model
/// was loaded again. Lives with one context: make it current around every call.
class CModelDisplayList {
public:
    CModelDisplayList() = default;
    ~CModelDisplayList();
    CModelDisplayList(const CModelDisplayList&) = delete;
    CModelDisplayList& operator=(const CModelDisplayList&) = delete;

    /// Draws the model, compiling it first when it changed since the last call.
    void Draw(const CListenerModel& model);
    /// Deletes the list (before the context goes).
    void Release();
    /// How many times the list was compiled.
    int Compilations() const { return m_nCompilations; }

private:
    void Compile(const CListenerModel& model);

    unsigned m_list = 0;
    int m_nGeneration = -1;
    int m_nCompilations = 0;
};

} // namespace velar
