/*
 * Keeps a parsed scenario and its job model in step with the file on disk: Refresh finds the path,
 * loads again when path or stamp differ, and advances the model by the file's age.
 */
#include "sim/ScenarioJobs.h"

#include <cstring>
#include <string>

CScenarioJobs::CScenarioJobs() : m_szPath(), m_bLoaded(false), m_stamp() {}

bool CScenarioJobs::Refresh(const char* who) {
    char path[MAX_PATH];
    if (!FindScenarioPath(path, sizeof path)) {
        m_bLoaded = false;
        m_szPath[0] = '\0';
        m_scenario = SIM_SCENARIO();
        m_model.Reset(m_scenario);
        return false;
    }
    SIM_FILE_STAMP stamp;
    const bool samePath = std::strcmp(path, m_szPath) == 0;
    // A broken file that has not changed is not parsed or reported again; Refresh just keeps
    // returning false.
    if (!(samePath && GetFileStamp(path, &stamp) && SameFileStamp(stamp, m_stamp))) {
        std::strcpy(m_szPath, path);
        std::string error;
        SIM_SCENARIO scenario;
        m_bLoaded = LoadScenario(path, &scenario, &m_stamp, &error) != 0;
        m_scenario = m_bLoaded ? scenario : SIM_SCENARIO();
        m_model.Reset(m_scenario);
        if (!m_bLoaded) OutputDebugStringA((std::string(who) + ": " + error + "\n").c_str());
    }
    if (m_bLoaded) m_model.Advance(ElapsedSince(m_stamp.ftWrite));
    return m_bLoaded;
}
