#pragma once
// The word lists the sample data are drawn from: names, towns, makes,
// types of works, sites, release notes. Kept together so they read as a
// description of the demo company and its clients.
#include "demo/demo_suite.h"

#include <QString>
#include <vector>

namespace demo::data {

struct Town {
    const char* postalCode;
    const char* name;
    const char* country;  // TPAYS_CODE
    const char* phonePrefix;
};

struct Country {
    const char* code;
    const char* label;
};

struct Model {
    const char* make;
    const char* model;     // goes into TVEH_ComplIdent with one of its engines
    const char* engines;   // separated by "|"
    bool utility;          // vans and trucks: more works, shorter periods
};

struct WorkType {
    const char* code;
    const char* label;
    int period;            // usual period in months (0: no reminder)
    const char* operation; // TAFF_LibOpe of a job doing this work
    const char* detail;    // TAFF_DetailOpe, lines separated by "\n"
};

struct Site {
    const char* code;
    const char* label;
    bool inactive;
};

struct ReleaseNote {
    int module;
    int revision;
    const char* date;      // "yyyy-mm-dd", or "" for none
    std::vector<const char*> lines;
};

struct Module {
    int number;
    const char* name;
};

extern const std::vector<const char*> surnames;
extern const std::vector<const char*> givenNames;
extern const std::vector<const char*> trades;        // "Transports", "Taxis"... before a surname
extern const std::vector<const char*> legalForms;    // "SARL", "SAS"...
extern const std::vector<const char*> streets;
extern const std::vector<const char*> businessParks; // second address line
extern const std::vector<const char*> postBoxes;     // third address line
extern const std::vector<Town> frenchTowns;
extern const std::vector<Town> foreignTowns;
extern const Town unlistedCountryTown;               // a country missing from TPAYS
extern const std::vector<Country> countries;
extern const std::vector<Model> models;
extern const std::vector<const char*> colours;
extern const std::vector<const char*> fuels;
extern const std::vector<const char*> vehicleNotes;
extern const std::vector<const char*> staffInitials; // TAFF_CM
extern const std::vector<WorkType> workTypes;
extern const std::vector<const char*> extraOperations; // job lines beside the main work
extern const std::vector<Site> sites;
extern const std::vector<Module> modules;
extern const std::vector<ReleaseNote> releaseNotes;
extern const std::vector<UserFieldDef> userFields;   // fields 1..15 of TPAR

} // namespace demo::data
