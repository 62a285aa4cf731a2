"""Catalogue texts of the icon set: the meaning of each code, in our own words."""

WW_EN = [
    "no cloud development observed", "clouds dissolving", "sky unchanged", "clouds forming",
    "smoke", "haze", "dust in suspension", "dust or sand raised by wind", "dust or sand whirls",
    "duststorm or sandstorm in sight", "mist", "shallow fog in patches", "shallow fog, continuous",
    "lightning, no thunder heard", "precipitation in sight, not reaching the ground",
    "precipitation in sight, distant", "precipitation in sight, near", "thunder, no precipitation",
    "squalls", "funnel cloud", "drizzle in the past hour", "rain in the past hour", "snow in the past hour",
    "rain and snow in the past hour", "freezing drizzle or rain in the past hour",
    "rain showers in the past hour", "snow showers in the past hour", "hail showers in the past hour",
    "fog in the past hour", "thunderstorm in the past hour",
    "duststorm, slight or moderate, decreasing", "duststorm, slight or moderate, unchanged",
    "duststorm, slight or moderate, increasing", "duststorm, severe, decreasing", "duststorm, severe, unchanged",
    "duststorm, severe, increasing", "drifting snow, slight or moderate", "drifting snow, heavy",
    "blowing snow, slight or moderate", "blowing snow, heavy", "fog at a distance", "fog in patches",
    "fog, sky visible, thinning", "fog, sky hidden, thinning", "fog, sky visible, unchanged",
    "fog, sky hidden, unchanged", "fog, sky visible, thickening", "fog, sky hidden, thickening",
    "fog depositing rime, sky visible", "fog depositing rime, sky hidden",
    "drizzle, intermittent, slight", "drizzle, continuous, slight", "drizzle, intermittent, moderate",
    "drizzle, continuous, moderate", "drizzle, intermittent, heavy", "drizzle, continuous, heavy",
    "freezing drizzle, slight", "freezing drizzle, moderate or heavy", "drizzle and rain, slight",
    "drizzle and rain, moderate or heavy", "rain, intermittent, slight", "rain, continuous, slight",
    "rain, intermittent, moderate", "rain, continuous, moderate", "rain, intermittent, heavy",
    "rain, continuous, heavy", "freezing rain, slight", "freezing rain, moderate or heavy",
    "rain and snow, slight", "rain and snow, moderate or heavy", "snow, intermittent, slight",
    "snow, continuous, slight", "snow, intermittent, moderate", "snow, continuous, moderate",
    "snow, intermittent, heavy", "snow, continuous, heavy", "ice prisms", "snow grains", "single snow crystals",
    "ice pellets", "rain showers, slight", "rain showers, moderate or heavy", "rain showers, violent",
    "showers of rain and snow, slight", "showers of rain and snow, moderate or heavy", "snow showers, slight",
    "snow showers, moderate or heavy", "showers of snow pellets, slight",
    "showers of snow pellets, moderate or heavy", "hail showers, slight", "hail showers, moderate or heavy",
    "thunderstorm in the past hour, now slight rain", "thunderstorm in the past hour, now moderate or heavy rain",
    "thunderstorm in the past hour, now slight snow", "thunderstorm in the past hour, now moderate or heavy snow",
    "thunderstorm, slight or moderate, with rain or snow", "thunderstorm, slight or moderate, with hail",
    "thunderstorm, heavy, with rain or snow", "thunderstorm with duststorm", "thunderstorm, heavy, with hail",
]

WW_DE = [
    "keine Wolkenentwicklung beobachtet", "Wolken lösen sich auf", "Himmel unverändert", "Wolken bilden sich",
    "Rauch", "Dunst", "Staub in der Luft", "Staub oder Sand vom Wind aufgewirbelt", "Staub- oder Sandwirbel",
    "Staub- oder Sandsturm in Sicht", "feuchter Dunst", "flacher Nebel in Schwaden", "flacher Nebel, zusammenhängend",
    "Wetterleuchten, kein Donner", "Niederschlag in Sicht, erreicht den Boden nicht",
    "Niederschlag in Sicht, entfernt", "Niederschlag in Sicht, nahe", "Donner ohne Niederschlag",
    "Böen", "Trichterwolke", "Sprühregen in der letzten Stunde", "Regen in der letzten Stunde",
    "Schnee in der letzten Stunde", "Schneeregen in der letzten Stunde",
    "gefrierender Regen in der letzten Stunde", "Regenschauer in der letzten Stunde",
    "Schneeschauer in der letzten Stunde", "Hagelschauer in der letzten Stunde", "Nebel in der letzten Stunde",
    "Gewitter in der letzten Stunde", "Staubsturm, leicht oder mäßig, abnehmend",
    "Staubsturm, leicht oder mäßig, gleichbleibend", "Staubsturm, leicht oder mäßig, zunehmend",
    "Staubsturm, schwer, abnehmend", "Staubsturm, schwer, gleichbleibend", "Staubsturm, schwer, zunehmend",
    "Schneefegen, leicht oder mäßig", "Schneefegen, stark", "Schneetreiben, leicht oder mäßig",
    "Schneetreiben, stark", "Nebel in der Ferne", "Nebelschwaden", "Nebel, Himmel sichtbar, dünner werdend",
    "Nebel, Himmel verdeckt, dünner werdend", "Nebel, Himmel sichtbar, unverändert",
    "Nebel, Himmel verdeckt, unverändert", "Nebel, Himmel sichtbar, dichter werdend",
    "Nebel, Himmel verdeckt, dichter werdend", "Nebel mit Raureif, Himmel sichtbar",
    "Nebel mit Raureif, Himmel verdeckt", "Sprühregen, mit Unterbrechungen, leicht",
    "Sprühregen, anhaltend, leicht", "Sprühregen, mit Unterbrechungen, mäßig", "Sprühregen, anhaltend, mäßig",
    "Sprühregen, mit Unterbrechungen, stark", "Sprühregen, anhaltend, stark", "gefrierender Sprühregen, leicht",
    "gefrierender Sprühregen, mäßig oder stark", "Sprühregen und Regen, leicht",
    "Sprühregen und Regen, mäßig oder stark", "Regen, mit Unterbrechungen, leicht", "Regen, anhaltend, leicht",
    "Regen, mit Unterbrechungen, mäßig", "Regen, anhaltend, mäßig", "Regen, mit Unterbrechungen, stark",
    "Regen, anhaltend, stark", "gefrierender Regen, leicht", "gefrierender Regen, mäßig oder stark",
    "Schneeregen, leicht", "Schneeregen, mäßig oder stark", "Schnee, mit Unterbrechungen, leicht",
    "Schnee, anhaltend, leicht", "Schnee, mit Unterbrechungen, mäßig", "Schnee, anhaltend, mäßig",
    "Schnee, mit Unterbrechungen, stark", "Schnee, anhaltend, stark", "Eisnadeln", "Schneegriesel",
    "einzelne Schneekristalle", "Eiskörner", "Regenschauer, leicht", "Regenschauer, mäßig oder stark",
    "Regenschauer, heftig", "Schneeregenschauer, leicht", "Schneeregenschauer, mäßig oder stark",
    "Schneeschauer, leicht", "Schneeschauer, mäßig oder stark", "Graupelschauer, leicht",
    "Graupelschauer, mäßig oder stark", "Hagelschauer, leicht", "Hagelschauer, mäßig oder stark",
    "Gewitter in der letzten Stunde, jetzt leichter Regen", "Gewitter in der letzten Stunde, jetzt mäßiger oder starker Regen",
    "Gewitter in der letzten Stunde, jetzt leichter Schnee", "Gewitter in der letzten Stunde, jetzt mäßiger oder starker Schnee",
    "Gewitter, leicht oder mäßig, mit Regen oder Schnee", "Gewitter, leicht oder mäßig, mit Hagel",
    "Gewitter, schwer, mit Regen oder Schnee", "Gewitter mit Staubsturm", "Gewitter, schwer, mit Hagel",
]

from make_icons import WAWA_TO_WW, W1W1_TO_WW  # noqa: E402


def ww_table(base, prefix):
    t = {n: base[n] for n in range(100)}
    for wawa, ww in WAWA_TO_WW.items():
        t[100 + wawa] = prefix[0] + base[ww]
    for w1, ww in W1W1_TO_WW.items():
        t[200 + w1] = prefix[1] + base[ww]
    return t


COVER_EN = ["sky clear", "1 eighth", "2 eighths", "3 eighths", "4 eighths", "5 eighths", "6 eighths", "7 eighths",
            "sky covered", "sky obscured"]
COVER_DE = ["wolkenlos", "1 Achtel", "2 Achtel", "3 Achtel", "4 Achtel", "5 Achtel", "6 Achtel", "7 Achtel",
            "bedeckt", "Himmel nicht erkennbar"]
GROUND_EN = {4: "ground frozen", 5: "glaze on the ground", 6: "loose dust, not covering the ground",
             7: "thin layer of loose dust covering the ground", 8: "thick layer of loose dust covering the ground",
             9: "ground dry with cracks", 11: "ice covering the ground", 12: "compact or wet snow, patches",
             13: "compact or wet snow, covering less than half", 14: "compact or wet snow, covering the ground",
             15: "loose dry snow, patches", 16: "loose dry snow, covering less than half",
             17: "loose dry snow, covering the ground", 18: "loose dry snow, even layer",
             19: "snow covering the ground, deep drifts"}
GROUND_DE = {4: "Boden gefroren", 5: "Glatteis am Boden", 6: "lockerer Staub, Boden nicht bedeckt",
             7: "dünne Staubschicht bedeckt den Boden", 8: "dicke Staubschicht bedeckt den Boden",
             9: "Boden trocken mit Rissen", 11: "Eis bedeckt den Boden", 12: "verharschter oder nasser Schnee, Flecken",
             13: "verharschter oder nasser Schnee, weniger als die Hälfte",
             14: "verharschter oder nasser Schnee, Boden bedeckt", 15: "lockerer trockener Schnee, Flecken",
             16: "lockerer trockener Schnee, weniger als die Hälfte", 17: "lockerer trockener Schnee, Boden bedeckt",
             18: "lockerer trockener Schnee, gleichmäßige Decke", 19: "Schneedecke mit hohen Verwehungen"}


def ee_table(cover, ground, mountain, nsc, cavok, frozen, mobile):
    t = {}
    for k in range(10):
        t[300 + k] = cover[k]
        t[310 + k] = cover[k] + mountain
    t[320] = nsc
    t[321] = cavok
    t[322] = frozen[0]
    t[323] = frozen[1]
    for code, text in ground.items():
        t[320 + code] = text
    t[330] = mobile
    return t


TEXTS = {
    "ww_en.txt": ww_table(WW_EN, ("automatic: ", "additional: ")),
    "ww_de.txt": ww_table(WW_DE, ("automatisch: ", "zusätzlich: ")),
    "EE_en.txt": ee_table(COVER_EN, GROUND_EN, " (mountain station)", "no significant cloud", "ceiling and visibility OK",
                          ("frozen ground, below 0 degrees", "frozen ground, 0 degrees or above"), "ship"),
    "EE_de.txt": ee_table(COVER_DE, GROUND_DE, " (Bergstation)", "keine signifikante Bewölkung",
                          "Wolken und Sicht OK", ("gefrorener Boden, unter 0 Grad", "gefrorener Boden, 0 Grad und mehr"),
                          "Schiff"),
}
