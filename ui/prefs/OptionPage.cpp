/*
 * Gates the page's virtual hooks with two flags: the first activation fills it, later ones do
 * nothing.
 */
#include "ui/prefs/OptionPage.h"

namespace velar {

COptionPage::COptionPage(const QString& title, QWidget* parent) : QWidget(parent), m_title(title) {}

void COptionPage::Activate()
{
    if (m_bShown) return;
    m_bShown = true;
    OnInitPage();
}

bool COptionPage::Apply()
{
    if (!m_bShown || !m_bChanged) return false;
    // Lowered before OnApply, so a SetChanged raised while writing stays up.
    m_bChanged = false;
    return OnApply();
}

void COptionPage::SetChanged()
{
    m_bChanged = true;
    emit changed();
}

void COptionPage::ApplyToDocuments() const
{
    if (m_applyToDocuments) m_applyToDocuments();
}

} // namespace velar
