// The demo company is a vehicle-servicing business with five agencies; its
// clients are tradesmen, carriers, taxis and a few private persons, mostly in
// France, some in Belgium, Switzerland and Luxembourg.
#include "demo/demo_data.h"

namespace demo::data {

// Surnames for people and for the surname part of company names. The list includes accented
// letters and one apostrophe (D'Angelo), so these characters reach every place a generated name is
// written.
const std::vector<const char*> surnames {
    "Martin", "Bernard", "Dubois", "Thomas", "Robert", "Richard", "Petit", "Durand",
    "Leroy", "Moreau", "Simon", "Laurent", "Lefèvre", "Michel", "Garcia", "David",
    "Bertrand", "Roux", "Vincent", "Fournier", "Morel", "Girard", "André", "Mercier",
    "Dupont", "Lambert", "Bonnet", "François", "Legrand", "Garnier", "Faure", "Rousseau",
    "Blanc", "Guérin", "Muller", "Henry", "Perrin", "Morin", "Chevalier", "D'Angelo",
    "Gauthier", "Fontaine", "Clément", "Lemaire", "Noël", "Meyer", "Barbier", "Brun",
};

// Given names, paired with a surname to form a person's name. Several start with an accented
// capital, so a name's first character is not always ASCII.
const std::vector<const char*> givenNames {
    "Jean", "Marie", "Pierre", "Sophie", "Nicolas", "Isabelle", "Philippe", "Nathalie",
    "Éric", "Catherine", "Laurent", "Valérie", "Stéphane", "Sandrine", "Olivier", "Céline",
    "Frédéric", "Christine", "Thierry", "Hélène", "Jérôme", "Aurélie", "François", "Émilie",
};

// Trade words for company names. Some hold a hyphen or accents, and none carries a legal form of
// its own.
const std::vector<const char*> trades {
    "Transports", "Taxis", "Ambulances", "Plomberie", "Électricité", "Boulangerie",
    "Menuiserie", "Paysages", "Déménagements", "Livraisons", "Auto-école", "Maçonnerie",
    "Chauffage", "Traiteur", "Location", "Couverture",
};

// Four company types plus "Ets". Like every list here, these are string literals with static
// storage, so the pointers stay valid for the program's whole run.
const std::vector<const char*> legalForms {"SARL", "SAS", "EURL", "SA", "Ets"};

// Each street line already holds the number, a comma and the street, so it needs no assembly. The
// longest, at 32 characters, is well under the 50 characters of the TCLI address columns.
const std::vector<const char*> streets {
    "12, rue de la République", "3, avenue Jean Jaurès", "45, boulevard Gambetta",
    "8, rue Victor Hugo", "27, route de Paris", "104, avenue du Général de Gaulle",
    "2, place de l'Église", "16, rue des Tanneurs", "9, chemin des Vignes",
    "31, rue Pasteur", "5, impasse du Moulin", "70, rue Nationale",
    "1, allée des Érables", "22, quai de la Loire", "14, rue d'Alsace",
    "58, avenue de la Gare", "6, rue du Stade", "11, rue de Verdun",
};

// Business-park names with no house number, each a whole line on its own.
const std::vector<const char*> businessParks {
    "ZI des Béthunes", "ZA du Moulin", "Parc d'activités des Chênes",
    "ZAC de la Plaine", "Zone artisanale Nord", "Parc Économique du Val",
};

// Post-box lines in two notations, each a complete line with its number included.
const std::vector<const char*> postBoxes {"BP 42", "CS 20017", "BP 115", "CS 70431", "BP 8"};

// French towns have five-digit postal codes, upper-case names with accents kept, country FR and a
// two-digit phone prefix shared by several towns; PARIS, GENNEVILLIERS, RUNGIS and SAINT-DENIS all
// take "01". Gennevilliers, Rungis, Vénissieux, Vitrolles, Lesquin and Mérignac are also the towns
// named in the site labels.
const std::vector<Town> frenchTowns {
    {"75011", "PARIS", "FR", "01"},
    {"92230", "GENNEVILLIERS", "FR", "01"},
    {"94150", "RUNGIS", "FR", "01"},
    {"93200", "SAINT-DENIS", "FR", "01"},
    {"69003", "LYON", "FR", "04"},
    {"69200", "VÉNISSIEUX", "FR", "04"},
    {"13008", "MARSEILLE", "FR", "04"},
    {"13127", "VITROLLES", "FR", "04"},
    {"59000", "LILLE", "FR", "03"},
    {"59810", "LESQUIN", "FR", "03"},
    {"44000", "NANTES", "FR", "02"},
    {"33700", "MÉRIGNAC", "FR", "05"},
    {"31000", "TOULOUSE", "FR", "05"},
    {"67000", "STRASBOURG", "FR", "03"},
    {"21000", "DIJON", "FR", "03"},
    {"38000", "GRENOBLE", "FR", "04"},
    {"35000", "RENNES", "FR", "02"},
    {"57000", "METZ", "FR", "03"},
};

// Foreign towns have four-digit postal codes and a full international prefix starting with "+".
// For BE and CH an area code follows after a space, while both LU towns share "+352". Every
// country code here has a row in countries.
const std::vector<Town> foreignTowns {
    {"1000", "BRUXELLES", "BE", "+32 2"},
    {"4000", "LIÈGE", "BE", "+32 4"},
    {"7000", "MONS", "BE", "+32 65"},
    {"1201", "GENÈVE", "CH", "+41 22"},
    {"1003", "LAUSANNE", "CH", "+41 21"},
    {"1009", "LUXEMBOURG", "LU", "+352"},
    {"4001", "ESCH-SUR-ALZETTE", "LU", "+352"},
};

// MC appears nowhere in countries, so looking its code up there finds nothing. Its postal code has
// five digits like a French one, but its prefix is international like the foreign towns.
const Town unlistedCountryTown {"98000", "MONACO", "MC", "+377"};

// Two-letter codes with French labels, within the three characters of TPAYS_CODE. FR, BE, CH and
// LU match the towns above, while DE, ES and IT have no town and exist only as labels.
const std::vector<Country> countries {
    {"FR", "France"},
    {"BE", "Belgique"},
    {"CH", "Suisse"},
    {"LU", "Luxembourg"},
    {"DE", "Allemagne"},
    {"ES", "Espagne"},
    {"IT", "Italie"},
};

// Each engines string splits on "|" into two or three engines; the first entry, for example, gives
// three. Engine texts name their own fuel or power freely and do not follow the fuels list.
// utility is true for vans and trucks.
const std::vector<Model> models {
    {"Peugeot", "208", "1.2 PureTech 100|1.5 BlueHDi 100|électrique 136 ch", false},
    {"Peugeot", "308 SW", "1.5 BlueHDi 130|1.2 PureTech 130|Hybrid 180", false},
    {"Peugeot", "3008", "1.5 BlueHDi 130|Hybrid 225", false},
    {"Peugeot", "Partner", "1.6 HDi 90|1.5 BlueHDi 100", true},
    {"Peugeot", "Expert", "2.0 BlueHDi 145|1.5 BlueHDi 120", true},
    {"Peugeot", "Boxer", "2.2 BlueHDi 140|2.2 HDi 130", true},
    {"Renault", "Clio", "1.0 TCe 90|1.5 dCi 85|E-Tech hybride 145", false},
    {"Renault", "Mégane", "1.3 TCe 140|1.5 Blue dCi 115", false},
    {"Renault", "Kangoo", "1.5 dCi 95|électrique 122 ch", true},
    {"Renault", "Trafic", "2.0 Blue dCi 130|1.6 dCi 120", true},
    {"Renault", "Master", "2.3 dCi 135|2.3 dCi 150", true},
    {"Citroën", "C3", "1.2 PureTech 83|1.5 BlueHDi 100", false},
    {"Citroën", "C4 Picasso", "1.6 BlueHDi 120|1.2 PureTech 130", false},
    {"Citroën", "Berlingo", "1.5 BlueHDi 100|1.6 HDi 90", true},
    {"Citroën", "Jumpy", "2.0 BlueHDi 145|1.5 BlueHDi 120", true},
    {"Citroën", "Jumper", "2.2 BlueHDi 140|2.2 HDi 130", true},
    {"Volkswagen", "Golf", "1.6 TDI 115|1.5 TSI 130", false},
    {"Volkswagen", "Crafter", "2.0 TDI 140|2.0 TDI 177", true},
    {"Ford", "Transit", "2.0 EcoBlue 130|2.2 TDCi 125", true},
    {"Ford", "Fiesta", "1.0 EcoBoost 100|1.5 TDCi 85", false},
    {"Mercedes-Benz", "Sprinter", "314 CDI|316 CDI|519 CDI", true},
    {"Mercedes-Benz", "Vito", "114 CDI|116 CDI", true},
    {"Toyota", "Yaris", "1.5 Hybrid 116|1.0 VVT-i 72", false},
    {"Dacia", "Duster", "1.5 Blue dCi 115|1.0 TCe 100 GPL", false},
    {"Fiat", "Ducato", "2.3 Multijet 140|2.3 Multijet 160", true},
    {"Iveco", "Daily", "35S14|35C16|50C18 benne", true},
    {"Skoda", "Octavia", "2.0 TDI 150|1.5 TSI 150", false},
};

// Colour names in French, some of two words ("Gris alu", "Bleu marine"). The longest is far below
// the 20 characters that userFields gives to "Couleur".
const std::vector<const char*> colours {
    "Blanc", "Gris alu", "Noir", "Bleu marine", "Rouge", "Gris foncé", "Argent", "Vert",
};

// "Diesel" is listed twice, so a uniform pick by index returns it with probability 2/6, twice the
// chance of any other fuel. The longest entry, "Électrique", fits the 15 characters userFields
// gives to "Carburant".
const std::vector<const char*> fuels {"Diesel", "Diesel", "Essence", "Hybride", "Électrique", "GPL"};

// Free-text notes for vehicles, each well under the 100 characters of TVEH_Note1 and TVEH_Note2.
const std::vector<const char*> vehicleNotes {
    "Prévoir pneus hiver en novembre",
    "Client prévenu par téléphone",
    "Véhicule de prêt pendant les travaux",
    "Attelage monté en 2022",
    "Clés en double au bureau",
    "Contrat d'entretien annuel",
    "Rayure portière AR gauche (déjà présente)",
    "Facturation au siège",
};

// Three-letter initials; TAFF_CM holds up to ten characters.
const std::vector<const char*> staffInitials {"JMD", "SLB", "PCH", "AGR", "NVE"};

// Codes of at most three characters; the usual period is the one the
// periodic works of a vehicle take for this type (0: no reminder).
const std::vector<WorkType> workTypes {
    {"VID", "Vidange", 12, "Vidange + filtre à huile",
     "Vidange moteur huile 5W30\nRemplacement du filtre à huile\nContrôle des niveaux"},
    {"CT", "Contrôle technique", 24, "Contrôle technique périodique",
     "Passage au contrôle technique\nPré-contrôle éclairage et freinage"},
    {"ANT", "Contrôle antipollution", 12, "Contrôle antipollution",
     "Mesure d'opacité des fumées\nContrôle de la vanne EGR"},
    {"REV", "Révision constructeur", 12, "Révision selon carnet d'entretien",
     "Révision complète selon préconisations constructeur\nRemise à zéro de l'indicateur d'entretien"},
    {"PNE", "Pneumatiques", 24, "Remplacement pneumatiques",
     "Dépose et repose de 4 pneumatiques\nÉquilibrage\nRecyclage des pneus usagés"},
    {"FRE", "Freinage", 24, "Remplacement plaquettes AV",
     "Remplacement plaquettes avant\nContrôle des disques\nPurge du liquide de frein"},
    {"DIS", "Distribution", 0, "Kit de distribution",
     "Remplacement kit de distribution et pompe à eau\nÀ faire selon kilométrage"},
    {"CLI", "Climatisation", 24, "Recharge climatisation",
     "Contrôle d'étanchéité du circuit\nRecharge en gaz R1234yf\nRemplacement du filtre d'habitacle"},
    {"FIL", "Filtres", 12, "Remplacement filtres",
     "Filtre à air\nFiltre à gazole\nFiltre d'habitacle"},
    {"BAT", "Batterie", 0, "Contrôle batterie",
     "Test de charge de la batterie\nNettoyage des cosses"},
    {"AMO", "Amortisseurs", 0, "Remplacement amortisseurs",
     "Remplacement amortisseurs arrière\nContrôle des silentblocs"},
    {"GEO", "Géométrie", 24, "Géométrie des trains roulants",
     "Contrôle et réglage du parallélisme\nEssai routier"},
    {"EMB", "Embrayage", 0, "Remplacement embrayage",
     "Remplacement kit embrayage et volant moteur\nPurge de l'hydraulique"},
    {"ECH", "Échappement", 0, "Réparation échappement",
     "Remplacement silencieux arrière\nContrôle des fixations"},
    {"TAC", "Chronotachygraphe", 24, "Contrôle chronotachygraphe",
     "Contrôle périodique du chronotachygraphe\nPose de la plaque d'installation"},
    {"LIM", "Limiteur de vitesse", 24, "Contrôle limiteur de vitesse",
     "Vérification du limiteur de vitesse\nDélivrance de l'attestation"},
    {"EXT", "Extincteurs", 12, "Vérification extincteurs",
     "Vérification annuelle des extincteurs de bord\nRemplacement des scellés"},
    {"HAY", "Hayon élévateur", 6, "Visite hayon élévateur",
     "Vérification générale périodique du hayon\nGraissage des articulations"},
    {"GRA", "Graissage", 6, "Graissage châssis",
     "Graissage des points du châssis\nContrôle des rotules"},
    {"LAV", "Lavage et désinfection", 6, "Lavage et désinfection",
     "Lavage extérieur haute pression\nDésinfection de la cellule sanitaire"},
};

// Unlike workTypes, these labels carry no code and no period. Each fits the 60 characters of
// TAFF_DETAIL_Libelle.
const std::vector<const char*> extraOperations {
    "Remplacement balais d'essuie-glace",
    "Remplacement ampoule feu de croisement",
    "Mise à niveau liquide de refroidissement",
    "Diagnostic électronique",
    "Fourniture liquide lave-glace",
    "Réglage des phares",
    "Main-d'œuvre atelier",
};

// Agencies of the stock product; the site codes go into TAFF_Site. "PARS"
// holds "PAR": filtering on Paris also shows Paris Sud.
const std::vector<Site> sites {
    {"PAR", "Paris - Gennevilliers", false},
    {"PARS", "Paris Sud - Rungis", false},
    {"LYO", "Lyon - Vénissieux", false},
    {"MRS", "Marseille - Vitrolles", false},
    {"LIL", "Lille - Lesquin", false},
    {"BOR", "Bordeaux - Mérignac (fermé)", true},
};

// The module numbers are not consecutive (1, 2, 3, 5, 7, 10, 12). releaseNotes uses 10, 5, 1 and
// 3, so modules 2, 7 and 12 have no notes.
const std::vector<Module> modules {
    {1, "Gestion commerciale"},
    {2, "Achats"},
    {3, "Gestion de stock"},
    {5, "Planning atelier"},
    {7, "Comptabilité"},
    {10, "Suivi des véhicules"},
    {12, "Gestion électronique des documents"},
};

const std::vector<ReleaseNote> releaseNotes {
    {10, 0, "", {"Version initiale du suivi des véhicules."}},
    {10, 1, "2021-03-15", {
        "Fiche véhicule : ajout des travaux périodiques.",
        "Calcul de la prochaine visite à partir de la périodicité.",
    }},
    {10, 2, "2022-01-10", {
        "Relances : liste des visites à prévoir à une date donnée.",
        "Édition des lettres de relance par client à partir d'un modèle Word.",
        "  Abandon d'une relance depuis la liste.  ",
    }},
    {10, 3, "2023-06-02", {
        "Historique des visites à partir des affaires.",
        "Sélection de l'historique sur la date de visite.",
        "",
        "Export Excel de toutes les listes.",
    }},
    {10, 4, "2024-02-19", {
        "Champs utilisateur paramétrables (libellés dans les paramètres).",
        "Notes libres sur la fiche véhicule.",
    }},
    {10, 5, "2024-11-05", {
        "Colonne des sites dans les relances et filtre par site.",
        "Impression de la fiche véhicule avec les champs utilisateur.",
        "Corrections diverses.",
    }},
    {5, 1, "2020-09-01", {"Planning atelier : première version."}},
    {5, 2, "2022-05-12", {
        "Affectation des techniciens par glisser-déposer.",
        "Impression du planning de la semaine.",
    }},
    {1, 12, "2024-01-08", {"Gestion commerciale : nouvelle présentation des devis."}},
    {3, 7, "2023-10-20", {"Stock : inventaire tournant par site."}},
};

// Field 1 is shown as a date and field 2 as a number in the vehicle list.
const std::vector<UserFieldDef> userFields {
    {"Date MEC", "D", 10, 0, ""},
    {"Kilométrage", "N", 7, 0, ""},
    {"Couleur", "A", 20, 0, "TCOULEUR"},
    {"", "", 0, 0, ""},
    {"Carburant", "A", 15, 0, ""},
    {"", "", 0, 0, ""},
    {"N° de série", "A", 17, 0, ""},
    {"Puissance fiscale", "N", 3, 0, ""},
};

} // namespace demo::data
