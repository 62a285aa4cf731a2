#!/usr/bin/env python3
"""Writes the documentation pages of the sample home: demo/doc (German) and
demo/doce (English).

    tools/demo/make_docs.py DEMO_DIR          writes the pages
    tools/demo/make_docs.py --check DEMO_DIR  fails when a page differs

The pages follow the line conventions the viewer's search and index read: a
"<title>" line, one named anchor a line, a font-size-4 heading on the line
above its anchor, the top-link picture closing each section. Parameter names
come from the program's language tables and menu tables, so a page says what
the menu says. The pictures (images/top.gif, images/stroke.gif) are written by
`nubivane_make_demo docpictures`.
"""
import html
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def read(path):
    with open(os.path.join(ROOT, path), encoding="utf-8") as f:
        return f.read()


def language_table(name):
    table = {}
    for line in read("tools/lang/" + name).splitlines():
        number, sep, text = line.partition("=")
        if sep and number.isdigit():
            table[int(number)] = text
    return table


DE = language_table("de.txt")
EN = language_table("en.txt")

# Map codes -> menu item -> text number, from the program's own tables.
CODE_ITEMS = {}
for name, code in re.findall(r'S\("(\w+)",\s*(\d+)\)', read("src/shell/paramtable.cpp")):
    CODE_ITEMS.setdefault(int(code), name)
ITEM_TEXT = {}
for name, number, role in re.findall(r'\{"(\w+)",\s*(\d+),\s*TextRole::(\w+)\}', read("src/shell/menutexts.cpp")):
    if name not in ITEM_TEXT or role == "Caption":
        ITEM_TEXT[name] = int(number)
ANCHOR_RANGES = [(int(a), int(b), page) for a, b, page in
                 re.findall(r'\{(\d+),\s*(\d+),\s*"([^"]+)"\}', read("src/shell/helpcontext.cpp"))]


def captions(anchor, table):
    """Menu captions of the map codes that open an anchor."""
    names = []
    for lo, hi, page in ANCHOR_RANGES:
        if page != anchor:
            continue
        for code in range(lo, hi + 1):
            item = CODE_ITEMS.get(code)
            text = table.get(ITEM_TEXT.get(item, -1), "").strip()
            if text and (code, text) not in names:
                names.append((code, text))
    return names


def esc(s):
    return html.escape(s, quote=True)


TOP = '<p><a href="#top"><img src="images/top.gif" width="16" height="16" alt="^" border="0"></a></p>'

UI = {
    "de": {
        "lang": "de", "contents": "Inhalt", "index": "Stichwortverzeichnis", "search":
        "Die Volltextsuche steht oben rechts im Fenster: Suchwörter eingeben und „Suchen“ wählen.",
        "welcome": "Willkommen", "welcome_text":
        "Diese Seiten beschreiben, was Nubivane heute kann. Der folgende Verweis führt zum Hilfethema des Fensters, "
        "aus dem die Hilfe gerufen wurde:",
        "start": "Zum Inhaltsverzeichnis", "missing":
        "Dieser Teil des Programms ist noch nicht eingebaut; der Abschnitt wird mit ihm geschrieben.",
        "codes": "Kartenparameter (Menü Parameter):", "template": "Seitenvorlage",
    },
    "en": {
        "lang": "en", "contents": "Contents", "index": "Keyword index", "search":
        "The full-text search is at the top right of the window: type the words and choose \"Search\".",
        "welcome": "Welcome", "welcome_text":
        "These pages describe what Nubivane does today. The link below leads to the help topic of the window "
        "the help was called from:",
        "start": "To the contents", "missing":
        "This part of the program is not built yet; the section is written together with it.",
        "codes": "Map parameters (Parameter menu):", "template": "Page template",
    },
}

# Pages: file, (German title, English title), intro (de, en), sections.
# A section: anchor, (de, en) title, (de, en) text or None for "not built yet",
# and whether the map codes of the anchor are listed.
PAGES = [
    ("general.htm", ("Allgemeines", "General"),
     ("Einstellungen, die für das ganze Programm gelten.", "Settings that hold for the whole program."),
     [("timezone", (DE[1447], EN[1447]),
       ("Das Fenster „%s“ legt die Ortszeit fest: Beginn und Ende der Sommerzeit (Sonntag, Monat, Stunde in UTC), "
        "die Zeitzone und ihren Abstand zu UTC. Die Statuszeile zeigt die Uhrzeit des Rechners, die eingestellte "
        "Ortszeit und UTC." % DE[1447],
        "The window \"%s\" sets the local time: start and end of daylight saving time (Sunday, month, hour in "
        "UTC), the time zone and its offset from UTC. The status line shows the computer's clock, the local time "
        "set and UTC." % EN[1447]), False)]),
    ("settings.htm", ("Einstellungen", "Settings"),
     ("Das Fenster Einstellungen hat fünf Seiten: Darstellung, Stationen, Dateipfade, Polygonkarten und "
      "Bildkarten. OK übernimmt die Werte und zeichnet die Karte neu, Abbrechen stellt die vorigen Werte wieder "
      "her. Beim ersten Start ohne Einstellungsdatei öffnet sich die Seite Dateipfade.",
      "The settings window has five pages: display, stations, file paths, polygon maps and picture maps. OK "
      "takes the values and draws the map anew, Cancel restores the previous values. At the first start "
      "without a settings file the file paths page opens."),
     [("config", ("Konfigurationen A bis D", "Configurations A to D"),
       ("Das Feld „%s“ über der Karte wählt eine von vier gespeicherten Konfigurationen; ein Klick liest ihre "
        "Datei NUBIVANE_A.INI bis NUBIVANE_D.INI und zeigt denselben Termin mit ihr. „%s“ schreibt die "
        "Hauptdatei und die gewählte Konfiguration, ohne Konfigurationsdateien alle vier. Favoriten sind "
        "weitere Einstellungsdateien im Ordner FAV; ihr Fenster lädt sie, löscht sie oder startet mit ihnen "
        "ein zweites Programm zum selben Termin." % (DE[355], DE[488].replace("&", "")),
        "The box \"%s\" above the map chooses one of four stored configurations; a click reads its file "
        "NUBIVANE_A.INI to NUBIVANE_D.INI and shows the same term with it. \"%s\" writes the main file and "
        "the chosen configuration, or all four when there are no configuration files. Favourites are further "
        "settings files in the folder FAV; their window loads them, deletes them or starts a second program "
        "with one at the same term." % (EN[355], EN[488].replace("&", ""))), False),
      ("units", ("Einheiten und Zeiträume", "Units and periods"),
       ("Zu Wind, Temperatur, Niederschlag, Sicht, Luftdruck, Böen, Sonnenschein, Extremtemperaturen, "
        "Erdbodentemperaturen und Wettersymbolen erscheint über der Karte eine Leiste mit Knöpfen für Einheit "
        "oder Zeitraum, solange eine solche Karte gezeigt wird. Ein Knopf zeichnet die Karte sofort neu.",
        "For wind, temperature, precipitation, visibility, pressure, gusts, sunshine, extreme temperatures, soil "
        "temperatures and weather symbols a bar of buttons for the unit or period appears above the map while "
        "such a map is shown. A button redraws the map at once."), False)]),
    ("sunmoon.htm", ("Sonne und Mond", "Sun and moon"), (None, None), []),
    ("synseek.htm", ("Stationssuche", "Station search"), (None, None), []),
    ("nvstatinfo.htm", ("Stationsangaben", "Station information"),
     ("Karten, die statt einer Messgröße die Angaben der Stationen aus dem Stationsverzeichnis zeigen.",
      "Maps that show the stations' entries of the station catalogue instead of a measured value."),
     [("sname", ("Namen und Kennungen", "Names and identifiers"),
       ("Name, Kennung, ICAO-, AMDA- oder WMO-Index der Station am Ort der Station.",
        "Name, identifier, ICAO, AMDA or WMO index of the station at its place."), True),
      ("shm", ("Lage", "Position"), ("Breite und Länge der Station.", "Latitude and longitude of the station."),
       True),
      ("shoehe", ("Stationshöhe", "Station elevation"),
       ("Die Höhe der Station über dem Meer, in Metern oder Fuß nach der Einstellung.",
        "The station's elevation above sea level, in metres or feet as set."), True),
      ("sobsart", ("Meldungsart", "Kind of report"),
       ("Welche Art Meldung die Station liefert.", "Which kind of report the station sends."), True)]),
    ("synmap.htm", ("Bodenkarte", "Surface map"),
     ("Die Bodenkarte zeigt für den gewählten Termin einen Kartenparameter an jeder Station. Termin, Zeitschritt "
      "und Kartenausschnitt stehen in der Statuszeile und den Menüs; der Parameter kommt aus dem Menü Parameter.",
      "The surface map shows one map parameter at every station for the chosen term. Term, time step and map "
      "section are in the status line and the menus; the parameter comes from the Parameter menu."),
     [("msee", ("Seegang", "Sea state"), ("Wellenhöhe und -periode aus Schiffs- und Bojenmeldungen.",
                                          "Wave height and period from ship and buoy reports."), True),
      ("dsvs", ("Schiffskurs", "Ship's course"), ("Kurs und Fahrt der meldenden Schiffe.",
                                                   "Course and speed of the reporting ships."), True),
      ("mice", ("Eis", "Ice"), ("Eisansatz und Meereis aus Schiffsmeldungen.",
                                "Ice accretion and sea ice from ship reports."), True),
      ("wind", ("Wind", "Wind"), ("Windrichtung und -geschwindigkeit als Pfeil oder Zahl; die Einheit folgt der "
                                  "Einstellung.",
                                  "Wind direction and speed as arrow or figure; the unit follows the setting."),
       True),
      ("Dpot7", ("Potentieller Druck 700 hPa", "Potential pressure 700 hPa"), (
          "Der Luftdruck der Station, auf die 700-hPa-Fläche bezogen.",
          "The station pressure referred to the 700 hPa level."), True),
      ("Dpot8", ("Potentieller Druck 850 hPa", "Potential pressure 850 hPa"), (
          "Der Luftdruck der Station, auf die 850-hPa-Fläche bezogen.",
          "The station pressure referred to the 850 hPa level."), True),
      ("druck", ("Luftdruck", "Air pressure"), ("Der auf Meereshöhe reduzierte Luftdruck (QFF), der "
                                                "Stationsdruck und ihre Analysen.",
                                                "The pressure reduced to sea level (QFF), the station pressure "
                                                "and their analyses."), True),
      ("kombi", ("Kombinierte Darstellungen", "Combined plots"),
       ("Mehrere Größen einer Station in einem Bild.", "Several values of a station in one plot."), True),
      ("tend", ("Drucktendenz", "Pressure tendency"),
       ("Die Luftdruckänderung über 1, 3, 6 oder 12 Stunden.", "The pressure change over 1, 3, 6 or 12 hours."),
       True),
      ("PHKN", ("Höhe von Druckflächen", "Height of pressure levels"),
       ("Die Höhe einer Druckfläche aus der Stationsmeldung.", "The height of a pressure level from the report."),
       True),
      ("tair", ("Temperatur", "Temperature"), None, True),
      ("humid", ("Feuchte", "Humidity"), None, True),
      ("mtw", ("Wassertemperatur", "Water temperature"), None, True),
      ("extrem", ("Extremwerte", "Extremes"), None, True),
      ("tchill", ("Windchill", "Wind chill"), None, True),
      ("tschwuele", ("Schwüle", "Sultriness"), None, True),
      ("tfrzmsl", ("Nullgradgrenze", "Freezing level"), None, True),
      ("cstate", ("Flugwetterzustand", "Aviation colour state"), None, True),
      ("wvis", ("Sichtweite", "Visibility"), None, True),
      ("wcig", ("Wolkenuntergrenze", "Ceiling"), None, True),
      ("gafor", ("GAFOR", "GAFOR"), None, True),
      ("wwx", ("Wetter", "Weather"), None, True),
      ("WPict", ("Wettersymbole", "Weather symbols"), None, True),
      ("wcloud", ("Bewölkung", "Cloud"), None, True),
      ("precip", ("Niederschlag", "Precipitation"), None, True),
      ("snow", ("Schnee", "Snow"), None, True),
      ("ssd", ("Sonnenschein", "Sunshine"), None, True)]),
    ("synhit.htm", ("Trefferlisten", "Hit lists"), (None, None), []),
    ("synclimat.htm", ("Klimadaten", "Climate data"), (None, None),
     [("jahr", ("Jahresübersicht", "Year overview"), None, False)]),
    ("synstation.htm", ("Stationsdaten", "Station data"), (None, None),
     [("serie", ("Meldungsreihe", "Report series"), None, False),
      ("tabelle", ("Tabelle", "Table"), None, False),
      ("film", ("Film", "Film"), None, False),
      ("reise", ("Reisestatistik", "Voyage statistics"),
       ("Mit „Alle Termine anzeigen“ im Menü Datei erscheint „Reisestatistik ...“. Es sortiert die aktuelle "
        "DCB-Datei, fragt nach dem Namen des Reiseabschnitts oder Schiffes und schreibt neben die Datei die "
        "Fahrtliste (.SWA) mit der Statistik der Reise (Wind, Windstärke, Seegang, signifikantes Wetter, Sicht, "
        "Ceiling, Bedeckung), die Tabelle von Wind und Seegang (.WAV), die Drucktabelle (.DCH) und zwei Seiten "
        "Wetterverlauf als GIF-Bilder. Die Wettertexte kommen aus der Datei der Einstellung WXT_file.",
        "With \"Show all terms\" in the File menu, \"Voyage statistics ...\" appears. It sorts the current DCB "
        "file, asks for the name of the voyage leg or ship and writes beside the file the voyage listing (.SWA) "
        "with the voyage statistics (wind, wind force, sea, significant weather, visibility, ceiling, cover), the "
        "table of wind and sea (.WAV), the pressure table (.DCH) and two pages of the weather course as GIF "
        "pictures. The weather texts come from the file of the setting WXT_file."), False)]),
    ("tlmap.htm", ("Höhenkarte", "Upper-air map"), (None, None),
     [(a, t, None, True) for a, t in [
         ("gold", ("Goldhöhe", "Gold height")), ("frzlvl", ("Nullgradgrenze", "Freezing level")),
         ("snowlevel", ("Schneefallgrenze", "Snow level")), ("maxshear", ("Maximale Scherung", "Maximum shear")),
         ("maxwind", ("Maximaler Wind", "Maximum wind")), ("indices", ("Stabilitätsindizes", "Stability indices")),
         ("standard", ("Hauptdruckflächen", "Standard levels")), ("tops", ("Wolkenobergrenzen", "Cloud tops")),
         ("lowcl", ("Tiefe Wolken", "Low cloud"))]]),
    ("tlstation.htm", ("Aufstiegsdaten", "Sounding data"), (None, None),
     [("tabelle", ("Tabelle", "Table"), None, False), ("serie", ("Reihe", "Series"), None, False)]),
    ("tldiagram.htm", ("Thermodynamisches Diagramm", "Thermodynamic diagram"), (None, None),
     [("print", ("Drucken", "Printing"), None, False)]),
    ("tlevaluate.htm", ("Auswertung des Aufstiegs", "Sounding evaluation"), (None, None),
     [(a, t, None, False) for a, t in [
         ("wind", ("Wind", "Wind")), ("tmax", ("Höchsttemperatur", "Maximum temperature")),
         ("tadv", ("Temperaturadvektion", "Temperature advection")), ("snow", ("Schnee", "Snow")),
         ("plus", ("Zusatzangaben", "Additional values")), ("list", ("Liste", "List")),
         ("inv", ("Inversionen", "Inversions")), ("frz", ("Gefrieren", "Freezing")),
         ("fogslv", ("Nebelauflösung", "Fog clearance")), ("fogfrm", ("Nebelbildung", "Fog formation")),
         ("cloud", ("Wolken", "Cloud"))]]),
    ("tlconvect.htm", ("Konvektion", "Convection"), (None, None),
     [(a, t, None, False) for a, t in [
         ("freeconv", ("Freie Konvektion", "Free convection")), ("thermik", ("Thermik", "Thermals")),
         ("lift", ("Hebung", "Lifting")), ("indices", ("Indizes", "Indices")), ("cumulus", ("Cumulus", "Cumulus"))]]),
    ("tlprofile.htm", ("Profile", "Profiles"), (None, None),
     [(a, t, None, False) for a, t in [
         ("tdif", ("Temperaturdifferenz", "Temperature difference")), ("stratus", ("Stratus", "Stratus")),
         ("sonic", ("Schallausbreitung", "Sound propagation")), ("rich", ("Richardson-Zahl", "Richardson number")),
         ("radar", ("Radarausbreitung", "Radar propagation")), ("pseud", ("Pseudoadiabaten", "Pseudo-adiabats"))]]),
    ("profile.htm", ("Windprofil", "Wind profile"), (None, None),
     [("tdif", ("Temperaturdifferenz", "Temperature difference"), None, False),
      ("shear", ("Scherung", "Shear"), None, False)]),
    ("lxtemp.htm", ("Aufstiege im Vergleich", "Soundings compared"), (None, None),
     [("humid", ("Feuchte", "Humidity"), None, False)]),
]


def head(title, lang):
    return [
        '<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.01 Transitional//EN">',
        '<html lang="%s">' % lang,
        "<head>",
        '<meta http-equiv="Content-Type" content="text/html; charset=utf-8">',
        "<title>%s</title>" % esc(title),
        '<link rel="stylesheet" href="nubivane.css" type="text/css">',
        "</head>",
        "<body>",
    ]


def page_title_block(title):
    return ['<p><font size="5"><b>', '<a name="top">%s</a>' % esc(title), "</b></font></p>"]


def section(anchor, title, text, codes, ui):
    lines = ['<p><font size="4"><b>', '<a name="%s">%s</a>' % (anchor, esc(title)), "</b></font></p>"]
    lines.append("<p>%s</p>" % esc(text if text else ui["missing"]))
    if codes:
        lines.append("<p>%s</p>" % esc(ui["codes"]))
        lines.append("<ul>")
        lines += ["<li>%d %s</li>" % (code, esc(name)) for code, name in codes]
        lines.append("</ul>")
    lines.append(TOP)
    return lines


def content_page(entry, i, ui, table):
    name, titles, intros, sections = entry
    title = titles[i]
    lines = head(title, ui["lang"]) + page_title_block(title)
    lines.append("<p>%s</p>" % esc(intros[i] if intros[i] else ui["missing"]))
    lines.append('<p><a href="index.htm">%s</a></p>' % esc(ui["contents"]))
    lines.append(TOP)
    page = name[:-4]
    for anchor, stitles, texts, with_codes in sections:
        codes = captions("%s.htm#%s" % (page, anchor), table) if with_codes else []
        lines += section(anchor, stitles[i], texts[i] if texts else None, codes, ui)
    return lines + ["</body>", "</html>"]


def index_page(ui, i):
    lines = head(ui["contents"], ui["lang"]) + page_title_block(ui["contents"])
    lines.append("<p>%s</p>" % esc(ui["search"]))
    lines.append("<ul>")
    for name, titles, _, _ in PAGES:
        lines.append('<li><a href="%s">%s</a></li>' % (name, esc(titles[i])))
    lines.append('<li><a href="keywords.htm">%s</a></li>' % esc(ui["index"]))
    lines.append("</ul>")
    return lines + [TOP, "</body>", "</html>"]


def welcome_page(ui):
    lines = head(ui["welcome"], ui["lang"]) + page_title_block(ui["welcome"])
    lines.append("<p>%s</p>" % esc(ui["welcome_text"]))
    lines += ["<!--INSERT", '<p><font size="4"><b><a href="index.htm">index.htm</a></b></font></p>', "INSERT//-->"]
    lines.append('<p><a href="index.htm">%s</a></p>' % esc(ui["start"]))
    return lines + [TOP, "</body>", "</html>"]


def template_page(ui):
    lines = head(ui["template"], ui["lang"]) + page_title_block(ui["template"])
    lines += section("section", ui["template"], ui["missing"], [], ui)
    return lines + ["</body>", "</html>"]


CSS = """body { font-family: sans-serif; background-color: #ffffff; color: #000000; }
a:link { color: #000080; }
a:visited { color: #008000; }
a:active { color: #ff0000; }
li { margin-bottom: 2px; }
"""


def pages():
    out = {}
    for folder, lang, table, i in (("doc", "de", DE, 0), ("doce", "en", EN, 1)):
        ui = UI[lang]
        out[folder + "/index.htm"] = index_page(ui, i)
        out[folder + "/welcome0.htm"] = welcome_page(ui)
        out[folder + "/vorlage.htm"] = template_page(ui)
        for entry in PAGES:
            out[folder + "/" + entry[0]] = content_page(entry, i, ui, table)
        out[folder + "/nubivane.css"] = CSS
    return {k: v if isinstance(v, str) else "\n".join(v) + "\n" for k, v in out.items()}


def main(argv):
    check = "--check" in argv
    args = [a for a in argv if a != "--check"]
    if len(args) != 1:
        print(__doc__, file=sys.stderr)
        return 2
    demo = args[0]
    bad = 0
    for rel, text in sorted(pages().items()):
        path = os.path.join(demo, rel)
        if check:
            try:
                with open(path, encoding="utf-8") as f:
                    same = f.read() == text
            except OSError:
                same = False
            if not same:
                print("differs: " + rel, file=sys.stderr)
                bad += 1
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
