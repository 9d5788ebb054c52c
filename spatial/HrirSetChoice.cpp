/*
 * Keeps the set of responses in use in step with a stored setting. Loading and choosing share one
 * reading helper, and a null set stands for the built-in table.
 */
#include "spatial/HrirSetChoice.h"

namespace velar {
namespace {

SofaReadResult Read(const std::string& path, int rate, std::shared_ptr<const CHrirSet>& set)
{
    HrirRingTable table;
    SofaReadResult result = ReadSofaRingTable(path, rate, table);
    // Assigned only on success, so a refused file leaves the caller's set untouched.
    if (result) set = std::make_shared<const CHrirSet>(std::move(table), path);
    return result;
}

} // namespace

SofaReadResult CHrirSetChoice::LoadKept(int rate)
{
    const std::string path = kHrirSetFile.Read();
    // Dropped before reading, unlike in Choose, so any failure below falls back to the built-in
    // table.
    m_set.reset();
    if (path.empty()) return {};
    SofaReadResult result = Read(path, rate, m_set);
    if (result.problem == SofaProblem::Unreadable) kHrirSetFile.Write("");
    return result;
}

SofaReadResult CHrirSetChoice::Choose(const std::string& path, int rate)
{
    SofaReadResult result = Read(path, rate, m_set);
    if (result) kHrirSetFile.Write(path);
    return result;
}

void CHrirSetChoice::ChooseBuiltIn()
{
    m_set.reset();
    kHrirSetFile.Write("");
}

std::string CHrirSetChoice::Name() const
{
    if (!m_set) return "Built-in (MIT KEMAR)";
    const std::string& path = m_set->Source();
    const size_t slash = path.find_last_of('/');
    // "/a/b.sofa" gives "b.sofa".
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string CHrirSetChoice::RefusalText(const SofaReadResult& result)
{
    return result.message + " The responses in use stay as they were.";
}

std::string CHrirSetChoice::KeptRefusalText(const SofaReadResult& result)
{
    // Tests the same problem that makes LoadKept clear the setting, so the two must change
    // together.
    return result.message + (result.problem == SofaProblem::Unreadable ? " The built-in set is used from now on." : " The built-in set is used.");
}

} // namespace velar
