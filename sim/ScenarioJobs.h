// The scenario's jobs where they stand now, as the simulated provider and the
// simulated spooler both compute them: from the scenario file (read again when
// it changes) and the time since its last write. Each process computes the same
// jobs, so every process sees one world.
#pragma once
#include <windows.h>

#include "sim/JobModel.h"
#include "sim/Scenario.h"
#include "sim/ScenarioFile.h"

class CScenarioJobs {
public:
    CScenarioJobs();

    // Reads the scenario again when its path or stamp changed (a new scenario
    // starts every job over; a broken one leaves none; its error goes to the
    // debugger output after `who`) and moves the jobs to now. False without a
    // usable scenario.
    bool Refresh(const char* who);
    const SIM_SCENARIO& Scenario() const { return m_scenario; }
    CSimJobModel& Model() { return m_model; }
    const CSimJobModel& Model() const { return m_model; }
    // The scenario file's last write time: the origin of its timeline.
    const FILETIME& Origin() const { return m_stamp.ftWrite; }

private:
    char m_szPath[MAX_PATH];
    bool m_bLoaded;
    SIM_FILE_STAMP m_stamp;
    SIM_SCENARIO m_scenario;
    CSimJobModel m_model;
};
