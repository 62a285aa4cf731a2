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

# Map codes -> menu item -> text number, and the codes of each help anchor, from
# the program's own tables: a parameter item row holds its caption (a text number
# or a fixed label), its help anchor and its hint.
CODE_ITEMS = {}
ITEM_TEXT = {}
ANCHOR_CODES = {}
for kind, row in re.findall(r'^\s*(S|U|UL)\((.*)\),$', read("src/shell/paramtable.cpp"), re.M):
    args = [a.strip() for a in row.split(",")]
    name, code = args[0].strip('"'), int(args[1])
    rest = args[3:] if kind == "UL" else args[2:]  # UL: name, code, level, caption, anchor
    caption = rest[0]
    anchor = rest[1] if len(rest) > 1 else "nullptr"
    hint = rest[2] if kind != "UL" and len(rest) > 2 else "0"
    CODE_ITEMS.setdefault(code, name)
    number = int(caption) if caption.isdigit() else int(hint)
    if number:
        ITEM_TEXT.setdefault(name, number)
    if anchor != "nullptr":
        ANCHOR_CODES.setdefault(anchor.strip('"'), set()).add(code)


def captions(anchor, table):
    """Menu captions of the map codes that open an anchor."""
    names = []
    for code in sorted(ANCHOR_CODES.get(anchor, ())):
        item = CODE_ITEMS.get(code)
        text = table.get(ITEM_TEXT.get(item, -1), "").strip()
        if text and (code, text) not in names:
            names.append((code, text))
    return names


def cap(table, number):
    """A caption as the window shows it: without the accelerator mark and the trailing dots."""
    return table[number].replace("&", "").rstrip(" .")


def L(de, en, *numbers):
    """A German and an English text with the captions of the given text numbers put in for {0}, {1}, ..."""
    return de.format(*[cap(DE, n) for n in numbers]), en.format(*[cap(EN, n) for n in numbers])


def esc(s):
    return html.escape(s, quote=True)


TOP = '<p><a href="#top"><img src="images/top.gif" width="16" height="16" alt="^" border="0"></a></p>'

UI = {
    "de": {
        "lang": "de", "contents": "Inhalt", "index": "Stichwortverzeichnis", "search":
        "Die Volltextsuche steht oben rechts im Fenster: Suchwörter eingeben und „Suchen“ wählen. Eine Suche "
        "ohne Treffer sagt es. Aus einem wartenden Dialog aufgerufen, legt sich die Hilfe über ihn und ist "
        "bedienbar, bis sie geschlossen wird. F1 öffnet die Hilfe des Fensters, das den Fokus hat, wie sein "
        "Hilfe-Knopf.",
        "welcome": "Willkommen", "welcome_text":
        "Diese Seiten beschreiben, was Nubivane heute kann. Der folgende Verweis führt zum Hilfethema des Fensters, "
        "aus dem die Hilfe gerufen wurde:",
        "start": "Zum Inhaltsverzeichnis", "missing":
        "Dieser Teil des Programms ist noch nicht eingebaut; der Abschnitt wird mit ihm geschrieben.",
        "codes": "Kartenparameter (Menü Parameter):", "template": "Seitenvorlage",
    },
    "en": {
        "lang": "en", "contents": "Contents", "index": "Keyword index", "search":
        "The full-text search is at the top right of the window: type the words and choose \"Search\". A "
        "search without a hit says so. Called from a dialog that waits, the help lies over it and can be used "
        "until it is closed. F1 opens the help of the window that has the focus, as its Help button does.",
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
     [("timezone", (DE[1451], EN[1451]),
       ("Das Fenster „%s“ legt die Ortszeit fest: Beginn und Ende der Sommerzeit (Sonntag, Monat, Stunde in UTC), "
        "die Zeitzone und ihren Abstand zu UTC. Die Statuszeile zeigt die Uhrzeit des Rechners, die eingestellte "
        "Ortszeit und UTC. OK speichert die Werte in der Zeitzonendatei; kann sie nicht geschrieben werden, "
        "nennt eine Meldung die Datei und den Grund, und die Werte gelten bis zum Ende des Programms. Wie jedes "
        "Zahlenfeld des Programms nimmt die Zeitzone ein Dezimalkomma wie einen Punkt („-5,5“ sind fünfeinhalb "
        "Stunden westlich von UTC)." % DE[1451],
        "The window \"%s\" sets the local time: start and end of daylight saving time (Sunday, month, hour in "
        "UTC), the time zone and its offset from UTC. The status line shows the computer's clock, the local time "
        "set and UTC. OK saves the values in the time zone file; when it cannot be written, a message names the "
        "file and the reason, and the values hold until the program ends. As every number field of the program, "
        "the time zone takes a decimal comma as a point (\"-5,5\" is five and a half hours west of UTC)."
        % EN[1451]), False),
      ("pictures", ("Bilder speichern", "Saving pictures"),
       ("Beim Speichern des Bildes einer Karte oder eines Ausgabefensters schlägt das Programm den Namen des "
        "Fensters im Bilderordner der Einstellungen vor. Die eingegebene Endung bestimmt das Format, welcher "
        "Menüpunkt auch gewählt war: „Norman Sonne.gif“ wird ein GIF-Bild dieses Namens, „Karte.BMP“ eine "
        "Bitmap; ein Name mit einer anderen Endung oder ohne erhält die des Menüpunkts dahinter (aus "
        "„Karte.png“ wird „Karte.png.bmp“).",
        "Saving the picture of a map or of an output window proposes the window's name in the picture folder "
        "of the settings. The extension typed decides the format, whichever menu item was chosen: \"Norman "
        "Sonne.gif\" becomes a GIF picture of that name, \"Chart.BMP\" a bitmap; a name with another "
        "extension or none gets that of the menu item after it (\"Chart.png\" becomes \"Chart.png.bmp\")."),
       False)]),
    ("settings.htm", ("Einstellungen", "Settings"),
     ("Das Fenster Einstellungen hat fünf Seiten: Darstellung, Stationen, Dateipfade, Polygonkarten und "
      "Bildkarten. OK übernimmt die Werte und zeichnet die Karte neu, Abbrechen stellt die vorigen Werte wieder "
      "her. Nach einem neuen Archivpfad lädt OK den Termin sofort aus ihm; fehlt dort die Datei des Termins, "
      "sagt es die Statuszeile. Beim ersten Start ohne Einstellungsdatei öffnet sich die Seite Dateipfade; OK übernimmt die "
      "gewählten Archivordner ohne Rückfrage, und erst nach dem Speichern meldet das Programm, dass die "
      "Einstellungen gespeichert sind; dazwischen wird der Ordner der Hintergrundkarten erfragt, der auch "
      "außerhalb des Heimatverzeichnisses liegen darf: er bleibt in den Einstellungen, und beim nächsten Start "
      "öffnet sich die Karte aus ihm. Ein Ordner ohne Hintergrundkarten (*.bln) wird mit einem Hinweis "
      "abgelehnt, und die Auswahl fragt erneut; der Ordner bleibt in den Einstellungen in seiner wirklichen "
      "Schreibweise. Ohne Icon-Satz fragt das Programm nach einer Icon-Datei (.icb oder .ica) und nennt den "
      "Satz, der fehlt; wird die Frage abgebrochen, sagt es, dass die Karte die Wettersymbole als Kennzahlen "
      "zeigt, bis auf der Seite Darstellung ein Icon-Satz gewählt ist; ein gewählter Satz wird gleich gespeichert, "
      "wenn „Sichern: umgehend“ eingestellt ist, und der nächste Start fragt nicht mehr. Die Dateiauswahl beginnt im "
      "Heimatverzeichnis, wenn der Ordner eines Pfads noch nicht da ist, nimmt einen ganzen Pfad, der in ihr "
      "Namensfeld getippt ist, und sagt, wenn ein getippter Ordner nicht existiert. Abbrechen auf der Seite Dateipfade beendet das Programm sofort, ohne "
      "etwas zu schreiben, und lässt das Heimatverzeichnis, wie es war (ohne Sprachtabellen, Zeitzonendatei "
      "und neue Ordner). Ein neues "
      "Heimatverzeichnis erhält die Sprachtabellen, die neben dem Programm liegen; gibt es keine, zeigt das "
      "Programm seine eingebauten englischen Texte. Die Seite Bildkarten listet die Karten des Bildkartenordners; ein Klick "
      "auf den Ordnernamen wählt einen anderen Ordner. Ein GIF-Bild, dessen Bilddaten abgeschnitten sind (ein abgebrochener "
      "Download), wird nicht als ganzes gezeigt: es wird abgewiesen, und die Meldung nennt die Datei und sagt, dass "
      "ihre Daten zu früh enden. Fehlt nur das Endzeichen der Datei (oder stehen Nullbytes an seiner Stelle), wird "
      "das Bild gezeigt; Blöcke, die andere Programme anfügen (etwa ein Bildname), werden übergangen. Karten, die der Liste (map.cfg) hinzugefügt sind, bleiben, "
      "wenn die Liste der Sprache oder ein Aktualisierungspaket die Karten des Programms bringt. Schlüssel und Abschnitte der Einstellungsdatei, die das "
      "Programm nicht kennt, bleiben beim Speichern erhalten. Ein Pfad, der mit „\\“ beginnt (etwa "
      "„\\DCB\\YYYY\\MM\\DD\\YYYYMMDDHH.DCB“), liegt unter dem Heimatverzeichnis und wird gespeichert, wie er "
      "geschrieben ist. Kann eine Einstellungsdatei nicht geschrieben werden, bleibt die alte ganz, und eine "
      "einzige Meldung nennt die Datei und den Grund; die übrigen Dateien desselben Speicherns werden dann "
      "nicht geschrieben. Die Eingabetaste ist in jedem Feld OK, auch in einem Pfadfeld. Wer das Programm "
      "mit Einstellungen beendet, die seit dem letzten Speichern geändert sind (und ohne Speichern beim "
      "Beenden), wird darauf hingewiesen und kann sie speichern; Abbrechen lässt das Programm offen. Ein "
      "Sprachwechsel erreicht jedes offene Fenster, auch Meteogramme, Listen und Bestenlisten, die "
      "Stationssuche, die Favoriten und das Info-Fenster, und die Knöpfe und Dialoge von Qt selbst "
      "(„Abbrechen“). Auf einem kleinen Bildschirm rollen die Seiten; OK, Abbrechen und Hilfe bleiben "
      "sichtbar.",
      "The settings window has five pages: display, stations, file paths, polygon maps and picture maps. OK "
      "takes the values and draws the map anew, Cancel restores the previous values. After a new archive path OK "
      "loads the term from it at once; where the term's file is missing there, the status line says so. "
      "At the first start "
      "without a settings file the file paths page opens; OK takes the chosen archive folders without a "
      "question, and only once the settings are saved does the program say so; in between the folder of the "
      "background maps is asked for, which may lie outside the home directory: it stays in the settings, and "
      "the next start opens the map from it. A folder without background maps (*.bln) is refused with a note, "
      "and the chooser asks again; the folder is kept in the settings in its true case. Without an icon set "
      "the program asks for an icon file (.icb or .ica), naming the set it misses; when that question is "
      "cancelled it says that the map shows the weather symbols as code numbers until an icon set is chosen "
      "on the display page; a set chosen is saved at once when saving is set to \"at once\", and the next start "
      "does not ask again. The file chooser starts in the home directory when the folder of a path is not "
      "there yet, takes a full path typed into its name field, and says when a typed folder does not exist. "
      "Cancel on the file paths page ends the program at once, without "
      "writing anything, and leaves the home directory as it was (no language tables, time zone file or new "
      "folders). A new home directory receives the language tables that lie beside the "
      "program; where there are none, the program shows its built-in English texts. The picture maps page lists "
      "the maps of the picture map folder; a click on the folder name chooses another folder. A GIF picture whose "
      "image data are cut short (a download that broke off) is not shown as a whole one: it is refused, and the "
      "message names the file and says that its data end early. A file that lacks only its end mark (or has zero "
      "bytes in its place) is shown; blocks that other programs add (a frame's name, say) are passed over. Maps added to "
      "the list (map.cfg) stay when the language's list or an update package brings the program's maps. Keys and "
      "sections of the settings file that the program does not know stay when it saves. A path beginning with "
      "\"\\\" (such as \"\\DCB\\YYYY\\MM\\DD\\YYYYMMDDHH.DCB\") lies under the home directory and is saved as "
      "it is written. When a settings file cannot be written, the old one stays whole and one message names "
      "the file and the reason; the other files of the same save are then not written. Return is OK in every "
      "field, a path field too. Quitting with settings changed since the last save (and no save at the end) "
      "says so and offers to save them; Cancel keeps the program open. A change of language reaches every "
      "open window, meteograms, listings and hit lists, the station search, the favourites and the about box "
      "too, and Qt's own buttons and dialogs (\"Cancel\"). On a small screen the pages scroll; OK, Cancel "
      "and Help stay in sight."),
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
      ("names", ("Namen in allen Buchstaben", "Names in any letters"),
       ("Der Name eines Favoriten, eines Ordners in einer Pfadeinstellung oder einer Datei auf der Kommandozeile "
        "darf Buchstaben außerhalb von ASCII enthalten („Wärme Karte“, „Daten Küste“, „Łódź“): der Favorit wird "
        "unter dem Namen gespeichert, wie er eingegeben ist, gelistet und geladen, auch mit „-F“; eine "
        "Pfadeinstellung findet ihren Ordner, ob sein Name auf der Platte in UTF-8 oder, von einem anderen "
        "System kopiert, in Windows-1252 geschrieben ist; das gilt auch für Einstellungsdateien und Favoriten. "
        "Meldungen zeigen solche Namen, wie sie lauten. Die "
        "Dateiauswahl des Programms schreibt einen Namen, wie er getippt ist („Москва“, „Wetter🌧“), und listet "
        "jede Datei, wie sie heißt, auch einen in Windows-1252 geschriebenen Namen; ein getippter ganzer Pfad "
        "mit Umlaut wird genommen. Was in eine Einstellungs- oder Listendatei gehört (ein Archivpfad, der Ordner "
        "der Hintergrundkarten, Datei- und Listenname einer Bildkarte, der Name einer Schiffsreise), steht dort in Windows-1252: ein Name mit "
        "Zeichen außerhalb davon („Łódź“, kyrillische Buchstaben) wird abgelehnt, und die Meldung nennt diese "
        "Zeichen (etwa „U+0141 U+017A“). "
        "Ein Name wird gefunden, wie er eingegeben ist, ohne Rücksicht auf Groß- und Kleinschreibung („-F "
        "częstochowa“ liest „Częstochowa.ini“); Titel und Meldungen zeigen ihn, wie er auf der Platte steht. "
        "Sind die Einstellungen einer anderen Datei in Gebrauch, eines Favoriten (aus seinem Fenster oder mit "
        "„-F“) oder einer mit „-C“ genannten Datei (der Titel nennt sie), fragen „%s“ und das Sichern nach "
        "OK zuerst: Ja lässt ihre Einstellungen die Starteinstellungen ersetzen (die Hauptdatei und die "
        "Konfiguration), Nein speichert sie in jener Datei, Abbrechen speichert nichts; das Speichern beim "
        "Beenden schreibt in jene Datei. Eine mit „-C“ oder „-F“ genannte Datei, die es nicht gibt oder die "
        "leer ist, und jede Einstellungsdatei, die da ist, aber nicht gelesen werden kann (etwa eine Pipe), "
        "beenden das Programm mit Status 1; das Fenster sagt es und nennt die Datei und den Grund, ein "
        "Batchlauf schreibt es ins Batch-Protokoll. Ein Favorit, der nicht gelesen werden kann, wird im "
        "Fenster mit dem Grund genannt; die Einstellungen in Gebrauch bleiben, und er wird nie überschrieben. "
        "Fehlt die NUBIVANE.INI des Heimatordners oder ist sie leer, beginnt das Fenster mit den Dialogen des "
        "ersten Starts; ein Batchlauf zeichnet dann mit den eingebauten Einstellungen und sagt es im "
        "Batch-Protokoll. Esc schließt das Fenster der Favoriten." % DE[488].replace("&", ""),
        "The name of a favourite, of a folder in a path setting or of a file on the command line may hold "
        "letters outside ASCII (\"Wärme Karte\", \"Daten Küste\", \"Łódź\"): the favourite is saved under the "
        "name as typed, listed and loaded, also with \"-F\"; a path setting finds its folder whether its name "
        "on disk was written in UTF-8 or, copied from another system, in Windows-1252; messages show such "
        "names as they read; so do settings files and favourites. "
        "The program's file chooser writes a name as typed (\"Москва\", \"Wetter🌧\") and "
        "lists every file as it is named, a name written in Windows-1252 too; a full path with an umlaut typed "
        "into it is taken. What goes into a settings or list file (an archive path, the folder of the "
        "background maps, the file and list name of a picture map, the name of a ship's voyage) is held there in Windows-1252: a name with "
        "letters outside it (\"Łódź\", Cyrillic letters) is refused, and the message names those letters "
        "(such as \"U+0141 U+017A\"). "
        "A name is found as typed, without regard "
        "to case (\"-F częstochowa\" reads \"Częstochowa.ini\"); the title and messages show it as it is on "
        "disk. With the settings of another file in use, a favourite (from its window or with \"-F\") or a "
        "file named with \"-C\" (the title names it), \"%s\" and the save after OK ask first: Yes lets its "
        "settings replace the start-up settings (the main file and the configuration), No saves them into that "
        "file, Cancel saves nothing; the save on quitting writes into that file. A file named with \"-C\" or "
        "\"-F\" that is not there or empty, and any settings file that is there but cannot be read (such as a "
        "pipe), ends the program with status 1; the window says so, naming the file and the reason, and a "
        "batch run writes it into the batch log. A favourite that cannot be read is named with the reason in "
        "the window; the settings in use stay, and it is never written over. A home whose NUBIVANE.INI is "
        "missing or empty starts the window with the first start's dialogs; a batch run then draws with the "
        "built-in settings and says so in the batch log. Esc closes the favourites window." % EN[488].replace("&", "")), False),
      ("units", ("Einheiten und Zeiträume", "Units and periods"),
       ("Zu Wind, Temperatur, Niederschlag, Sicht, Luftdruck, Böen, Sonnenschein, Extremtemperaturen, "
        "Erdbodentemperaturen und Wettersymbolen erscheint über der Karte eine Leiste mit Knöpfen für Einheit "
        "oder Zeitraum, solange eine solche Karte gezeigt wird. Ein Knopf zeichnet die Karte sofort neu.",
        "For wind, temperature, precipitation, visibility, pressure, gusts, sunshine, extreme temperatures, soil "
        "temperatures and weather symbols a bar of buttons for the unit or period appears above the map while "
        "such a map is shown. A button redraws the map at once."), False),
      ("paths", ("Archiv und Server", "Archive and servers"),
       L("Auf der Seite Dateipfade löscht „{0}“ die Archivdateien, die älter sind als die Zahl der Tage daneben, wie "
         "alt sie auch sind, in den Archivpfaden, wie die Seite sie zeigt (auch eingetippte, noch nicht gespeicherte "
         "Pfade) (die Dateien des gezeigten Termins bleiben; in einem Monats- oder Jahresordner und in einem Archiv "
         "ohne Datumsordner zählt das Datum im Dateinamen; eine gepackte Datei „.gz“, die das Programm als Datei des "
         "Termins liest, geht mit ihrem Tag; ein Archivordner wird gefunden, wie die Karte ihn findet, auch mit "
         "einem Namen in Windows-1252). Vorher fragt das Programm und nennt die Ordner, den "
         "Zeitraum und die Zahl der Dateien; ist nichts so alt, sagt es das und nennt die Ordner, in denen es "
         "gesucht hat; Nein löscht nichts. Danach sagt es, wie viele Dateien welchen Zeitraums gelöscht sind; "
         "Abbrechen der Einstellungen holt sie nicht zurück. OK warnt vor einem Serverordner, den es nicht gibt. "
         "Schlägt ein Holen vom Server über das Menü Datei fehl (ein Ordner fehlt, der Server antwortet nicht), "
         "sagt die Statuszeile es in einer Zeile. Eine Archivdatei, die schon hier liegt, ersetzt die Datei "
         "eines Servers nie, ob aus einem Ordner oder vom Download-Dienst: die Meldungen der Serverkopie, die ihr "
         "fehlen, kommen hinzu, alle eigenen bleiben. Eine neue Archivdatei nimmt nur die ganzen Meldungen und "
         "Aufstiege der Serverdatei; was der Server noch schreibt, kommt mit einer späteren Kopie. "
         "Eine Serverkopie, die keine Archivdatei ihrer Art ist (für eine DCB-Datei keine DCB-Datei, für eine "
         "TLP-Datei kein Aufstieg, etwa eine Fehlerseite des Download-Dienstes), wird mit dem Grund abgelehnt und "
         "legt nichts an; sie wird beim nächsten Durchgang wieder geholt. Eine Kopie, die entpackt mehr als 16 MB "
         "ergäbe, wird ebenfalls abgelehnt. Die "
         "automatische Aktualisierung lädt den Termin nur dann "
         "neu, wenn Meldungen gekommen sind.",
         "On the file paths page \"{0}\" deletes the archive files older than the number of days beside it, however "
         "old they are, in the archive paths as the page shows them (typed, not yet saved, paths count) (the files "
         "of the term shown stay; in a folder of a month or a year, and in an archive without date folders, the "
         "date in the file name counts; a packed file \".gz\", which the program reads as the term's file, goes "
         "with its day; an archive folder is found as the map finds it, one named in Windows-1252 too). First the "
         "program asks, naming the folders, the period and the number of "
         "files; when nothing is that old it says so and names the folders it looked in; No "
         "deletes nothing. Afterwards it says how many files of which period went; cancelling the settings "
         "does not bring them back. OK warns about a server folder that does not exist. When a fetch from the "
         "server through the File menu fails (a folder missing, a server not answering), the status line says "
         "so in one line. A server's file, from a folder or the download service, never replaces an archive "
         "file that is already here: the reports of the server's copy that it lacks are added, all of its own "
         "stay. A new archive file takes only the whole reports and soundings of the server's file; what the "
         "server is still writing comes with a later copy. A server's copy that is no archive file of its kind "
         "(for a DCB file no DCB file, for a TLP file no sounding, such as an error page of the download service) "
         "is refused with the reason and creates nothing; it is asked for again at the next pass. A copy that "
         "unpacks to more than 16 MB is refused as well. The automatic update loads the term anew only when "
         "reports came.", 798), False),
      ("serveritems", ("Server von Hand", "Servers by hand"),
       ("Die Serverpunkte des Menüs Datei holen auch bei abgeschalteter automatischer Aktualisierung "
        "(„Update (min)“ 0); ist auf der Seite Dateipfade kein Server genannt, sagt es die Statuszeile. Danach "
        "sagt die Statuszeile, wie viele Stunden des Zeitraums gekommen sind, wie viele schon hier waren und "
        "wie viele dem Server fehlen, und was fehlschlug; kamen Stunden, bevor etwas fehlschlug, steht zuerst, "
        "was kam, und danach, warum der Rest nicht kam. Die Zeile bleibt bis zum nächsten Tastendruck oder "
        "Mausklick. Während das Programm auf einen Server wartet, geht die Uhr der Statuszeile weiter. „Download“ der Online-Aktualisierung ohne angekreuztes Paket sagt, dass nichts geladen "
        "wurde.",
        "The server items of the File menu fetch also while the automatic update is off (\"Update (min)\" 0); "
        "without a server named on the file paths page the status line says so. Afterwards the status line "
        "says how many hours of the period came, how many were here already and how many the server lacks, "
        "and what failed; when hours came before something failed, what came leads and why the rest did not "
        "come follows. The line stays until the next key or mouse click. While the program waits for a server "
        "the clock of the status line goes on. \"Download\" of the online update "
        "with no package ticked says that nothing was downloaded."), False)]),
    ("sunmoon.htm", ("Sonne und Mond", "Sun and moon"),
     L("Das Fenster „{0}“ berechnet Auf- und Untergang, Höhe und Azimut von Sonne und Mond für einen Ort und "
       "einen Zeitraum. Es öffnet sich aus dem Kontextmenü der Karte mit „{1}“ (Ort des Mauszeigers) oder "
       "„{2}“ (gewählte Station, bei Aufstiegen die Station und der Termin des Aufstiegs) und aus der "
       "Stationssuche mit „{3}“. Ein Klick auf die Koordinaten ändert Ort und Namen, „{4}“ setzt das Datum auf "
       "heute, das Feld „{5}“ öffnet die Zeitzone des Fensters; daneben stehen die Zahl der Tage und die "
       "Achse des Bahndiagramms („{6}“ oder „{7}“). OK zeigt Tabelle und Diagramm in einem Ausgabefenster; "
       "seine Blätterknöpfe gehen 1 oder 10 Tage vor und zurück. Für mehr als einen Tag steht je Tag eine "
       "Zeile in der Tabelle: das Datum, Auf- und Untergang des Mondes, Auf- und Untergang der Sonne mit "
       "Zeitzone und Tageslänge, dann Beginn und Ende der astronomischen, nautischen und bürgerlichen "
       "Dämmerung, jede Spalte unter ihrem Titel. An Tagen ohne Auf- und Untergang steht an ihrer Stelle "
       "„{9}“ oder „{10}“ (Mond und Sonne, bei der Sonne mit der Tageslänge 24:00 oder 00:00) und „{11}“ oder "
       "„{12}“ (Dämmerung), jeweils in den Spalten des Körpers, sodass alle folgenden Werte unter ihren Titeln "
       "bleiben; die letzte Zeile nennt jede Zeitzone, die die Tage der Tabelle verwenden (über eine "
       "Umstellung hinweg etwa „MEZ=UTC+1h, MESZ=UTC+2h (Sommerzeit)“), „UTC“ für Weltzeit. "
       "„{8}“ schreibt die Angaben in sunmoon.ini. "
       "Ein Klick auf den Ortsnamen stellt einen Abstand in Minuten ein: dann liest das Fenster regelmäßig die "
       "letzte Position aus einer Positionsdatei (etwa an Bord) und speichert das Diagramm als GIF-Bild (bei "
       "einem Namen auf „.bmp“ als Bitmap) unter "
       "dem gewählten Namen, Buchstabe für Buchstabe; ein Name mit einer anderen Endung bekommt „.gif“ "
       "dahinter. Das vorige Bild bleibt unter demselben Namen mit „.bak“.",
       "The window \"{0}\" computes rise and set, elevation and azimuth of sun and moon for a place and a "
       "period. It opens from the map's pop-up menu with \"{1}\" (place of the mouse pointer) or \"{2}\" (the "
       "chosen station; for soundings the station and term of the sounding) and from the station search with "
       "\"{3}\". A click on the coordinates changes place and name, \"{4}\" sets the date to today, the box "
       "\"{5}\" opens the window's time zone; beside them are the number of days and the axis of the course "
       "diagram (\"{6}\" or \"{7}\"). OK shows the table and the diagram in an output window; its paging "
       "buttons go 1 or 10 days back and forth. For more than one day the table has a line per day: the date, "
       "rise and set of the Moon, rise and set of the Sun with its time zone and the day length, then the "
       "begin and end of the astronomical, nautical and civil twilight, each column under its title. On days "
       "without rise and set their place holds \"{9}\" or \"{10}\" (Moon and Sun; for the Sun with the day "
       "length 24:00 or 00:00) and \"{11}\" or \"{12}\" (twilight), each within the columns of its body, so "
       "that every later value stays under its title; the last line names each time zone the table's days "
       "use (across a switch, for instance, \"CET=UTC+1h, CEST=UTC+2h (daylight saving time)\"), \"UTC\" for "
       "universal time. "
       "\"{8}\" writes the entries to sunmoon.ini. A click on the "
       "place name sets an interval in minutes: the window then reads the last position of a position file "
       "(on board a ship, for instance) at that interval and saves the diagram as a GIF picture (a bitmap for a "
       "name ending in \".bmp\") under the name "
       "chosen, letter for letter; a name with another extension gets \".gif\" after it. The one before "
       "stays under the same name with \".bak\".",
       1527, 475, 476, 904, 1533, 1529, 1535, 1536, 1537, 676, 678, 677, 679), []),
    ("synseek.htm", ("Stationssuche", "Station search"),
     L("Der Knopf „?“ der Werkzeugleiste („{0}“) öffnet das Fenster „{1}“. In das Feld „{2}“ kommt der "
       "Stationsname, die Stationsnummer oder der ICAO-Ortskenner; „{3}“ schränkt die Suche auf eine Art von "
       "Stationen ein ({4}, {5}, {6}, {7}, METAR, SPECI, SYNOP+TEMP), „{8}“ wählt „{9}“ oder „{10}“. "
       "Unter „{11}“ wird gewählt, was für die gefundene Station erscheint: „{12}“ (das Stationsbild auf der "
       "Karte), „{13}“ (die Meldungsreihe, bei Aufstiegen die Aufstiegsreihe), „{14}“ (das Klimadiagramm der "
       "Station) oder „{15}“ (das Fenster Sonne und Mond). Was erscheint, gehört immer zur gefundenen "
       "Station, auch wenn zuvor eine andere angeklickt war; Infofeld und Stationsbild der vorigen Station "
       "verschwinden, und eine rote Marke zeigt die gefundene Station. „{14}“ findet die Klimastation unter "
       "jeder Kennung, die die Karte zeigt: Name, WMO-Nummer, ICAO-Ortskenner (KBOS) oder Kürzel (BOS); fehlt "
       "die Station in der Klimadatei, sagt eine Meldung das. „{16}“ sucht den ersten Treffer, „{17}“ den "
       "nächsten und nach dem letzten wieder den ersten; gibt es nur einen, bleibt er gefunden, und die "
       "Statuszeile sagt „{19}“. „{18}“ (oder Esc) schließt das Fenster. Steht die Station nicht auf der Karte, wird sie im "
       "Stationsverzeichnis gesucht (nach Name, Nummer oder ICAO-Ortskenner), markiert und mit Sonnenauf- und "
       "-untergang aufgelistet.",
       "The button \"?\" of the tool bar (\"{0}\") opens the window \"{1}\". The box \"{2}\" takes the "
       "station name, the station number or the ICAO location indicator; \"{3}\" restricts the search to one "
       "kind of station ({4}, {5}, {6}, {7}, METAR, SPECI, SYNOP+TEMP), \"{8}\" chooses \"{9}\" or \"{10}\". "
       "Under \"{11}\" the user chooses what is shown for the station found: \"{12}\" (the station picture "
       "on the map), \"{13}\" (the report series; for soundings the sounding series), \"{14}\" (the "
       "station's climate diagram) or \"{15}\" (the sun and moon window). What appears always belongs to "
       "the station found, whichever station was clicked before; the previous station's hover panel and "
       "picture go, and a red marker shows the station found. \"{14}\" finds the climate station by every "
       "identifier the map shows of it: name, WMO number, ICAO location indicator (KBOS) or code (BOS); when "
       "the climate file lacks the station, a message says so. \"{16}\" finds the first match, "
       "\"{17}\" the next one and after the last the first again; where there is only one, it stays found and "
       "the status line says \"{19}\". \"{18}\" (or Esc) closes the window. A station not on the map is looked up in the "
       "station catalogue (by name, number or ICAO location indicator), marked and listed with its sunrise "
       "and sunset.",
       468, 894, 905, 895, 896, 897, 898, 899, 906, 907, 908, 900, 901, 902, 903, 904, 910, 911, 909, 9313), []),
    ("nvstatinfo.htm", ("Stationsangaben", "Station information"),
     ("Karten, die statt einer Messgröße die Angaben der Stationen aus dem Stationsverzeichnis zeigen.",
      "Maps that show the stations' entries of the station catalogue instead of a measured value."),
     [("sname", ("Namen und Kennungen", "Names and identifiers"),
       ("Name, Kennung, ICAO-, AMDA-, WMO-Index oder WIGOS-Kennung der Station am Ort der Station, auf der "
        "Boden- wie auf der Höhenkarte.",
        "Name, identifier, ICAO, AMDA or WMO index or WIGOS identifier of the station at its place, on the "
        "surface map as on the upper-air map."), True),
      ("shm", ("Lage", "Position"), ("Breite und Länge der Station.", "Latitude and longitude of the station."),
       True),
      ("shoehe", ("Stationshöhe", "Station elevation"),
       ("Die Höhe der Station über dem Meer, in Metern oder Fuß nach der Einstellung.",
        "The station's elevation above sea level, in metres or feet as set."), True),
      ("sobsart", ("Meldungsart", "Kind of report"),
       ("Welche Art Meldung die Station liefert.", "Which kind of report the station sends."), True)]),
    ("synmap.htm", ("Bodenkarte", "Surface map"),
     L("Die Bodenkarte zeigt für den gewählten Termin einen Kartenparameter an jeder Station. Termin, Zeitschritt "
       "und Kartenausschnitt stehen in der Statuszeile und den Menüs; der Parameter kommt aus dem Menü Parameter. "
       "Die Pfeiltasten schalten den Termin weiter, auch nachdem die Leiste „{1}“ geschlossen ist. „{2}“, „{3}“ "
       "und „{4}“ im Menü „{0}“ gibt es nur auf der Bodenkarte: die Titelzeile bittet um einen Klick, der den "
       "Wind an diesem Punkt zeichnet und das Werkzeug beendet; Esc oder der Wechsel zur Höhen- oder Klimakarte "
       "beendet es ebenso. Die Reibung dreht den Wind über Land um 35°, auf See um 10° zum tiefen Druck hin: "
       "auf der Nordhalbkugel zurück, auf der Südhalbkugel im Uhrzeigersinn. Innerhalb von 5° um den Äquator "
       "gibt es keinen geostrophischen Wind; das Werkzeug sagt es, wie der Gradientwind-Rechner. Ebenso enden „{5}“ und das Rechteck von „{6}“ mit Esc, einem anderen Werkzeug oder "
       "dem Wechsel der Karte, auch während das Rechteck aufgezogen wird; es vergrößert dann nicht. „{6}“ "
       "schreibt die Meldungen im Rechteck in eine DCB-Datei, je Station die Meldung, die die Karte zeigt; ein Name ohne Endung bekommt „.dcb“, damit der "
       "Öffnen-Dialog die Datei zeigt, ein Name mit Endung bleibt, wie er geschrieben ist. "
       "Hat eine "
       "Station mehrere Meldungen im Termin, zeigt die Karte die dem Termin nächste (die Meldung zur vollen "
       "Stunde vor einer späteren SPECI), gleich in welcher Reihenfolge die Datei sie hält; Trefferliste, "
       "Infofeld, Klick, Stationssuche und Zeitreihen folgen der Karte. Welche Station eine Zelle der Karte "
       "bekommt und wie gleiche Werte der Trefferliste aufeinander folgen, richtet sich nach der Kennung der "
       "Station, nie nach der Reihenfolge der Datei. Die Stationszahl zählt jede Station einmal, und nur, wenn sie etwas zeigt: eine "
       "Station, deren Wert fehlt (keine Tendenz, keine Böe, kein Bild), bleibt leer und lässt ihren Nachbarn den Platz. "
       "Eine Temperatur oder ein Taupunkt außerhalb von -100 bis 60 °C, ein Taupunkt mehr als 0,1 K über der "
       "Temperatur (bis dahin ist die Luft gesättigt und der Taupunkt die Temperatur), ein mittlerer Wind oder "
       "eine Böe über 300 kt und ein Luftdruck auf Meeresniveau oder ein QNH, der weder ein Druck von 869 bis "
       "1100 hPa ist noch eine Höhe der 850- oder 700-hPa-Fläche, die zur Station passt (ab 100 m Höhe, und "
       "zum anderen der beiden Drucke der Meldung), sind keine "
       "Beobachtung: Karte, Trefferliste, Meldungsfenster und Zeitreihen zeigen sie als fehlend (für den Luftdruck "
       "steht dann der QNH, wie bei einer Meldung ohne ihn, für den QNH der Luftdruck), und das Protokoll nennt "
       "beim Laden des Termins die Station und den verworfenen Wert. Die Wolkenschichten einer METAR-Meldung "
       "geben jeweils die Bedeckung bis zu ihrer Höhe an: die Gesamtbedeckung ist die größte von ihnen.",
       "The surface map shows one map parameter at every station for the chosen term. Term, time step and map "
       "section are in the status line and the menus; the parameter comes from the Parameter menu. The arrow "
       "keys step the term, also after the bar \"{1}\" is closed. \"{2}\", \"{3}\" and \"{4}\" in the menu "
       "\"{0}\" are offered on the surface map only: the title bar asks for a click, which draws the wind at "
       "that point and ends the tool; Esc or a change to the upper-air or climate map ends it as well. Friction "
       "turns the wind by 35° over land and 10° at sea towards low pressure: back in the northern hemisphere, "
       "clockwise in the southern one. Within 5° of the equator there is no geostrophic wind; the tool says "
       "so, as the gradient-wind calculator does. Likewise "
       "\"{5}\" and the rectangle of \"{6}\" end with Esc, another tool or a change of map, also while the "
       "rectangle is being dragged; it then does not zoom. \"{6}\" writes the reports in the rectangle to a "
       "DCB file, for each station the report the map shows; a name without an extension gets \".dcb\", so that the Open dialog lists the file, a name "
       "with one stays as it is written. "
       "When a station has several reports in the term, the "
       "map shows the one nearest the term (the report on the hour before a later SPECI), whatever order the "
       "file holds them in; the hit list, the hover panel, a click, the station search and the series follow "
       "the map. Which station gets a cell of the map, and how equal values of a hit list follow each other, "
       "goes by the station's identifier, never by the order of the file. The station count counts "
       "each station once, and only when it shows something: a station whose value is missing (no tendency, no "
       "gust, no picture) stays empty and leaves the room to its neighbours. "
       "A temperature or dew point outside -100 to 60 °C, a dew point more than 0.1 K above the temperature "
       "(up to that the air is saturated and the dew point is the temperature), a mean wind or gust above "
       "300 kt, and a sea-level pressure or altimeter setting that is neither a pressure of 869 to 1100 hPa "
       "nor a height of the 850 or 700 hPa level that fits the station (100 m high or more, and the other of "
       "the report's two pressures) are no observation: the "
       "map, the hit list, the report window and the series show them as missing (the QNH then stands in for "
       "the pressure, as for a report without one, the pressure for the QNH), and the log names the station "
       "and the value dropped when the term is loaded. The cloud layers of a METAR each give the cover up to "
       "their height: the total cover is the largest of them.",
       470, 471, 600, 599, 601, 500, 1952),
     [("projektion", ("Kartenausschnitt und Projektion", "Map section and projection"),
       L("Das Kontextmenü der Karte (rechte Maustaste neben den Stationen) bietet unter „{0}“ „{1}“, „{2}“, "
         "„{3}“ und „{4}“ an: die Karte wird um den angeklickten Punkt neu gezeichnet, er steht in der Mitte, und "
         "sein Meridian wird der Mittelmeridian (auf der Polarkarte steht der Pol in der Mitte und der Punkt "
         "senkrecht darunter). Eine Plattkarte, die die Polargebiete nicht erreicht, wird als Mercatorkarte "
         "gezeichnet. Ein Rechteck, das danach aufgezogen wird, wird die neue Karte. „{5}“ führt zurück: zuerst "
         "zur Karte vor dem Vergrößern, dann zur ganzen Polygonkarte. „{6}“ macht die angeklickte Länge zur "
         "Mitte der Karte; reicht die Karte dann über 180 Grad, zeigt sie Küsten, Längenangaben und Stationen "
         "auf beiden Seiten. Ebenso ein Ausschnitt, dessen Ostgrenze in den Einstellungen westlich der "
         "Westgrenze liegt (west=160, east=-150 im Abschnitt [MAP]: 160° O bis 150° W); er läuft nach Osten "
         "über die Datumsgrenze, wie east=210. Grenzen, die sich nicht zeichnen lassen (eine Nordgrenze, die "
         "nicht über der Südgrenze liegt, wie north=20 und south=55, oder eine Grenze, die keine Zahl ist), "
         "nennt das Fenster beim Start mit ihren Werten und zeichnet statt ihrer die Weltkarte; ein Stapellauf "
         "schreibt dann kein Bild, endet mit 1 und nennt sie im Stapelprotokoll. Ist das Fenster größer als die Kartengröße der Einstellungen (Seite „{8}“, "
         "„{9}“), füllt die Karte es im selben Maßstab um dieselbe Mitte; die Einstellungen behalten Größe und "
         "Lage des Fensters und den Ausschnitt der Karte in ihrer eingestellten Größe. Zeigt eine Karte keinen "
         "Wert, sagt die Statuszeile warum: keine Datei zum Termin (etwa mit „{10}“ nach dem Ende des Archivs), "
         "keine lesbare Meldung in der Datei, keine Meldung des Termins auf der Karte oder kein Wert des "
         "Kartenparameters bei Meldungen, Aufstiegen oder Klimastationen; ein Stapellauf schreibt dann kein "
         "Bild, endet mit 1 und nennt den Grund im Stapelprotokoll; ebenso bei einer Termindatei, die ein Ordner, "
         "eine Pipe oder größer als 256 MB ist (eine „.gz“-Datei wird zu höchstens 256 MB entpackt), und bei "
         "einem Wert von „-K“, der keine ganze Zahl ist. Auch ein Stapellauf, den ein Fehler beendet, lässt "
         "keine Belegt-Datei zurück. Auf einer gespeicherten Karte steht mit "
         "„{7}“ der Titel der Karte hinter dem Datum; eine Zeile, die breiter als die Karte ist, wird an "
         "Leerzeichen umbrochen, statt am rechten Rand abgeschnitten zu werden. Beim Start nehmen das Fenster und "
         "ein Stapellauf („-X synop“) dieselben Schalter für die Karte: „-K“ mit einem Kartenparameter (bis 999 "
         "ein Höhenparameter, ab 10000 ein Klimaparameter, sonst ein Bodenparameter; „9001/n“ und „9002/n“ mit "
         "dem Niederschlagszeitraum n), „-Map“ mit einer Polygonkarte, die über ihr ganzes Gebiet gezeichnet wird "
         "(ein Name ohne Ordner liegt im Ordner der Polygonkarten, ohne Endung ist es eine „.bln“-Datei), "
         "„-all n“ (alle Stationen) oder „-few n“ (nur Stationen, die Platz haben; mit beiden gilt „-few“), n der "
         "zusätzliche Abstand der Stationen in Bildpunkten für eine 28 cm breite Karte, auf die Breite der Karte "
         "umgerechnet, „-font n“ (Schriftgröße der Karte), „-icon L“ oder „-icon 2“ (große Symbole, jeder andere "
         "Wert kleine), „-W Y“ (Werte mit Windpfeilen, jeder andere Wert ohne) und „-S“ mit einer Auswahldatei, "
         "deren Stationen allein gezeichnet werden (ein Name ohne Ordner liegt im Ordner des "
         "Stationsverzeichnisses, ohne Endung ist es eine „.sel“-Datei), dazu „-T“ (Termin), „-H HI“ oder "
         "„-H LO“ (Rangliste) und „-L E“ (Englisch). Fehlt eine mit „-Map“ oder „-S“ genannte Datei, ist sie "
         "keine Polygonkarte oder fehlt zu einem Klimaparameter die Klimadatei, nennt das Fenster Schalter und "
         "Datei und zeigt die Karte der übrigen Schalter; ein Stapellauf schreibt kein Bild, endet mit 1 und "
         "nennt sie im Stapelprotokoll.",
         "The map's pop-up menu (right mouse button beside the stations) offers \"{1}\", \"{2}\", \"{3}\" "
         "and \"{4}\" under \"{0}\": the map is drawn anew around the point clicked, which stands in the "
         "middle, and its meridian becomes the central meridian (on the polar map the pole is in the middle and "
         "the point straight below it). A plate carrée that does not reach the polar regions is drawn as a "
         "Mercator map. A rectangle dragged afterwards becomes the new map. \"{5}\" goes back: first to the map "
         "before the zoom, then to the whole polygon map. \"{6}\" makes the longitude clicked the middle of the "
         "map; when the map then reaches over 180 degrees, it shows coastlines, longitude labels and stations on "
         "both sides. So does a section whose east bound lies west of its west bound in the settings (west=160, "
         "east=-150 in the section [MAP]: 160° E to 150° W); it runs east over the date line, as east=210 does. "
         "Bounds that cannot be drawn (a north bound not above the south bound, as north=20 and south=55, or a "
         "bound that is no number) are named with their values when the window starts, which draws the world "
         "map in their place; a batch run then writes no picture, ends with 1 and names them in the batch log. "
         "When the window is larger than the map size of the settings (page \"{8}\", \"{9}\"), "
         "the map fills it at the same scale around the same middle; the settings keep the window's size and "
         "place and the map's section at its set size. When a map shows no value, the status line says why: no "
         "file for the term (for instance with \"{10}\" after the end of the archive), no readable report in "
         "the file, no report of the term on the map, or no value of the map parameter for reports, soundings "
         "or climate stations; a batch run then writes no picture, ends with 1 and gives the reason in the "
         "batch log; so it does for a term file that is a folder, a pipe or larger than 256 MB (a \".gz\" file "
         "is unpacked to 256 MB at most) and for a \"-K\" value that is no whole number. A batch run that an "
         "error ends leaves no busy file behind either. On a saved map \"{7}\" puts the map's title after the date; a line wider than the map "
         "is broken at its blanks instead of being cut off at the right edge. At the start the window and a batch "
         "run (\"-X synop\") take the same switches for the map: \"-K\" with a map parameter (up to 999 an "
         "upper-air parameter, from 10000 a climate parameter, else a surface parameter; \"9001/n\" and "
         "\"9002/n\" with the precipitation period n), \"-Map\" with a polygon map, drawn over its whole area (a "
         "name without a folder lies in the folder of the polygon maps, one without an extension is a \".bln\" "
         "file), \"-all n\" (every station) or \"-few n\" (only stations that have room; with both, \"-few\" "
         "holds), n the stations' extra spacing in pixels for a map 28 cm wide, scaled to the map's width, "
         "\"-font n\" (the map's font size), \"-icon L\" or \"-icon 2\" (large symbols, any other value small "
         "ones), \"-W Y\" (values with wind arrows, any other value without) and \"-S\" with a selection file "
         "whose stations alone are drawn (a name without a folder lies in the folder of the station catalogue, "
         "one without an extension is a \".sel\" file), besides \"-T\" (the term), \"-H HI\" or \"-H LO\" "
         "(a ranking) and \"-L E\" (English). When a file named with \"-Map\" or \"-S\" is missing, is no "
         "polygon map, or a climate parameter has no climate file, the window names the switch and the file and "
         "shows the map of the other switches; a batch run writes no picture, ends with 1 and names them in the "
         "batch log.",
         407, 408, 409, 410, 411, 504, 402, 549, 722, 811, 8620), False),
      ("msee", ("Seegang", "Sea state"), ("Wellenhöhe und -periode aus Schiffs- und Bojenmeldungen.",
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
                                                "Stationsdruck und ihre Analysen; der QNH in ganzen Hektopascal, "
                                                "einmal abgerundet wie in Flugwettermeldungen, aus der Einstellung "
                                                "selbst (30,09 inHg nordamerikanischer Meldungen sind 1018 hPa), "
                                                "auf der Karte wie in der Trefferliste, im Meldungsfenster und in "
                                                "der Liste. Fehlt der QNH, wird er aus dem QFF, der Temperatur und "
                                                "der Höhe der Station über die ICAO-Standardatmosphäre berechnet.",
                                                "The pressure reduced to sea level (QFF), the station pressure "
                                                "and their analyses; the QNH in whole hectopascals, rounded down "
                                                "once as aviation reports give it, from the setting itself (30.09 "
                                                "inHg of a North American report is 1018 hPa), on the map as in "
                                                "the hit list, the report window and the listing. A station "
                                                "without a QNH gets one computed from its QFF, temperature and "
                                                "elevation through the ICAO standard atmosphere."), True),
      ("kombi", ("Kombinierte Darstellungen", "Combined plots"),
       ("Mehrere Größen einer Station in einem Bild.", "Several values of a station in one plot."), True),
      ("tend", ("Drucktendenz", "Pressure tendency"),
       ("Die Luftdruckänderung über 1, 3, 6 oder 12 Stunden.", "The pressure change over 1, 3, 6 or 12 hours."),
       True),
      ("PHKN", ("Höhe von Druckflächen", "Height of pressure levels"),
       ("Die Höhe einer Druckfläche aus der Stationsmeldung.", "The height of a pressure level from the report."),
       True),
      ("tair", ("Temperatur", "Temperature"),
       ("Die Lufttemperatur in 2 m Höhe, die Temperatur 5 cm über dem Boden und der Unterschied der beiden; die "
        "Farbe folgt der Temperaturskala.",
        "The air temperature at 2 m, the temperature 5 cm above the ground and the difference of the two; the colour "
        "follows the temperature scale."), True),
      ("humid", ("Feuchte", "Humidity"),
       ("Feuchtegrößen aus Temperatur und Taupunkt: Taupunkt, Feuchttemperatur, Äquivalent- und potentielle "
        "Temperaturen, Spread, relative Feuchte sowie die Temperaturänderung in 24 Stunden. Die Formeln gelten auch in "
        "der Wüstenhitze über 50 °C, Bergstationen rechnen mit ihrem Stationsdruck.",
        "Humidity values from temperature and dew point: dew point, wet-bulb temperature, equivalent and potential "
        "temperatures, spread, relative humidity and the temperature change in 24 hours. The formulas hold in desert "
        "heat above 50 °C, and mountain stations compute with their station pressure."), True),
      ("mtw", ("Wassertemperatur", "Water temperature"),
       ("Die Wassertemperatur aus Schiffs- und Bojenmeldungen und ihr Unterschied zur Luft- und zur "
        "Taupunkttemperatur.",
        "The water temperature from ship and buoy reports and its difference from the air and dew-point "
        "temperature."), True),
      ("extrem", ("Extremwerte", "Extremes"),
       ("Höchst- und Tiefsttemperatur sowie das Minimum 5 cm über dem Boden; der Zeitraum wird mit den Knöpfen über "
        "der Karte gewählt.",
        "Maximum and minimum temperature and the minimum 5 cm above the ground; the period is chosen with the "
        "buttons above the map."), True),
      ("tchill", ("Windchill", "Wind chill"),
       ("Die gefühlte Temperatur aus Lufttemperatur und Wind und ihr Unterschied zur Lufttemperatur; angegeben bei "
        "Lufttemperaturen bis 10 °C und Wind über 5 km/h, wo der Index gilt.",
        "The felt temperature from air temperature and wind, and its difference from the air temperature; given at "
        "air temperatures up to 10 °C and winds above 5 km/h, where the index applies."), True),
      ("tschwuele", ("Schwüle", "Sultriness"),
       ("Die Schwülestufe aus Temperatur, Dampfdruck und Wind: die gefühlte Temperatur nach Steadman (im "
        "Schatten), von 10 °C (0 %) bis 35 °C (100 %). Sie ändert sich mit jeder der drei Größen stetig, auch "
        "in feuchter Luft über 23 hPa und in der Hitze über 40 °C.",
        "The sultriness class from temperature, vapour pressure and wind: Steadman's apparent temperature (in "
        "the shade), from 10 °C (0 %) to 35 °C (100 %). It moves steadily with each of the three, also in humid "
        "air above 23 hPa and in heat above 40 °C."), True),
      ("tfrzmsl", ("Nullgradgrenze", "Freezing level"),
       ("Stationen, deren Temperatur (oder Feuchttemperatur) nahe 0 °C liegt, zeigen ihre Höhe; so wird die Höhe der "
        "Nullgradgrenze im Gelände sichtbar.",
        "Stations whose temperature (or wet-bulb temperature) is near 0 °C show their elevation, so that the height "
        "of the freezing level in the terrain becomes visible."), True),
      ("cstate", ("Flugwetterzustand", "Aviation colour state"),
       ("Der Flugwetterzustand (Farbstufe) aus Sicht und Wolkenuntergrenze.",
        "The aviation colour state from visibility and ceiling."), True),
      ("wvis", ("Sichtweite", "Visibility"),
       ("Die Sichtweite als Zahl oder als Farbstufe des Flugwetterzustands; die Einheit wird mit den Knöpfen über "
        "der Karte gewählt. Auch Sichtweiten über den Stufen des Schlüssels (80 Meilen an einem klaren Tag) "
        "stehen als Zahl da.",
        "The visibility as a figure or as colour state; the unit is chosen with the buttons above the map. "
        "Visibilities beyond the ranges of the code (80 miles on a clear day) are shown as figures too."), True),
      ("wcig", ("Wolkenuntergrenze", "Ceiling"),
       ("Die Wolkenuntergrenze (Ceiling) über Grund, über dem Meer oder über der Bezugshöhe, als Farbstufe oder "
        "zusammen mit der Sicht. Sie ist die tiefste Schicht mit 5 Achteln oder mehr (BKN, OVC; die Einstellungen "
        "erlauben 4 Achtel); aufgelockerte Schichten (SCT) ergeben keine, auch mehrere zusammen nicht. Eine "
        "Schicht, die ohne ihre Untergrenze gemeldet ist, behält ihre Bedeckung; die "
        "Wolkenuntergrenze bleibt dann unbekannt („/“), wenn keine tiefere Schicht eine Höhe hat. Eine Meldung "
        "ohne jede Wolkengruppe zeigt keine Wolkenuntergrenze; wolkenlos ist nur ein so gemeldeter Himmel.",
        "The ceiling above ground, above sea level or above the reference height, as colour state or together with "
        "the visibility. It is the lowest layer of 5 eighths or more (BKN, OVC; the settings allow 4 eighths); "
        "scattered layers (SCT) make none, however many there are. A "
        "layer reported without its base keeps its cover; the ceiling then stays unknown (\"/\") unless a lower "
        "layer has a height. A report without any cloud group shows no ceiling; only a sky reported clear "
        "is shown clear."), True),
      ("gafor", ("GAFOR", "GAFOR"),
       ("Die GAFOR-Klasse aus Sicht und Wolkenuntergrenze, auch bezogen auf die Bezugshöhe.",
        "The GAFOR class from visibility and ceiling, also referred to the reference height."), True),
      ("wwx", ("Wetter", "Weather"),
       ("Das gemeldete Wetter als SYNOP-Schlüssel, als ICAO-Abkürzung oder als Symbol, auch mit Wolken, und das "
        "Wetter im vergangenen Zeitraum.",
        "The reported weather as SYNOP code, as ICAO abbreviation or as symbol, also with clouds, and the past "
        "weather."), True),
      ("WPict", ("Wettersymbole", "Weather symbols"),
       ("Das Wetter als Bild an jeder Station. Eine Station ohne nennenswertes Wetter hat kein Bild: sie bleibt "
        "leer, wird nicht gezählt und lässt ihren Nachbarn den Platz.",
        "The weather as a picture at every station. A station without significant weather has no picture: it "
        "stays empty, is not counted and leaves the room to its neighbours."), True),
      ("wcloud", ("Bewölkung", "Cloud"),
       ("Wolkenarten, tiefe Wolken, Wolkensymbole, Bedeckung mit Wolkensymbolen und Wolkenobergrenzen. Wolkenarten "
        "und Wolkensymbole zeigen nur Meldungen mit einer Wolkenart; METAR-Meldungen haben keine, und ein "
        "Stapellauf eines Termins ohne sie nennt den Grund und endet mit 1.",
        "Cloud types, low clouds, cloud symbols, cloud cover with cloud symbols and cloud tops. Cloud types and "
        "cloud symbols show only reports that give a cloud type; METAR reports give none, and a batch run of a "
        "term without any says so and ends with 1."), True),
      ("precip", ("Niederschlag", "Precipitation"),
       ("Die Niederschlagsmenge der letzten Stunde oder des gemeldeten Zeitraums; der Zeitraum wird mit den Knöpfen "
        "über der Karte gewählt.",
        "The precipitation of the last hour or of the reported period; the period is chosen with the buttons above "
        "the map."), True),
      ("snow", ("Schnee", "Snow"),
       ("Neuschnee, Schneehöhe, ihre Änderung und der Erdbodenzustand.",
        "New snow, snow depth, its change and the state of the ground."), True),
      ("ssd", ("Sonnenschein", "Sunshine"),
       ("Sonnenaufgang und -untergang an der Station, die astronomisch mögliche und die relative Sonnenscheindauer.",
        "Sunrise and sunset at the station, the astronomically possible and the relative sunshine duration."), True)]),
    ("synhit.htm", ("Trefferlisten", "Hit lists"),
     L("Die Knöpfe „Hi“ ({0}) und „Lo“ ({1}) der Werkzeugleiste ordnen die Stationen der "
       "gezeigten Karte nach dem Wert des aktuellen Kartenparameters, höchste oder tiefste zuerst. Die Karte "
       "zeigt dann nur die ersten Stationen der Rangfolge; das Ausgabefenster „{2} : Parameter“, so breit wie "
       "seine Zeilen, listet die ersten Stationen mit ihren Werten. Wie viele Stationen Karte und Liste zeigen, steht auf der Seite "
       "Stationen der Einstellungen. „Hit“ ({3}) zeigt die Liste wieder, wenn ihr Fenster geschlossen wurde, "
       "markiert die erste Station und beendet die Trefferliste. Wolkenuntergrenzen ohne Höhe (wolkenlos, NSC, "
       "keine Untergrenze) werden nicht eingereiht. Die Liste nennt über den Werten ihre Einheit; Luftdrücke "
       "stehen in hPa, auch wenn die Karte sie verschlüsselt in hPa/10 zeigt; andere Werte stehen so da wie auf "
       "der Karte (Temperaturen in Grad, Höhen in Metern, Sonnenzeiten als hhmm). Eine Kombination ordnet nach "
       "ihrem eigenen Wert (Böe, Temperatur, Drucktendenz); eine Station ohne ihn wird nicht eingereiht, ebenso "
       "wenig eine Sonne, die nicht auf- oder untergeht. "
       "Auf der Höhenkarte sagen die Knöpfe, dass nur die Stationen einer Bodenkarte geordnet werden, und die Karte bleibt, wie sie ist. Ein Stapellauf mit der Angabe „H“ schreibt die Liste nach OUT im Programmordner (Dateiendung .out); "
       "hat kein Bericht des Termins einen Zahlenwert des Parameters, schreibt er nichts und nennt den Grund im "
       "Stapelprotokoll.",
       "The buttons \"Hi\" ({0}) and \"Lo\" ({1}) of the tool bar rank the stations "
       "of the map shown by the value of the current map parameter, highest or lowest first. The map then "
       "shows only the first stations of the ranking; the output window \"{2} : parameter\", as wide as its "
       "lines, lists the first stations with their values. How many stations the map and the list show is set on the stations page "
       "of the settings. \"Hit\" ({3}) shows the list again after its window was closed, marks the first "
       "station and ends the hit list. "
       "Cloud bases without a height (clear sky, NSC, no ceiling) are not ranked. The list names the unit of its "
       "values above them; pressures are in hPa, also where the map shows them coded in hPa/10; other values read "
       "as on the map (temperatures in degrees, heights in metres, the sun's times as hhmm). A combination ranks "
       "by its own value (gust, temperature, pressure tendency); a station without it is not ranked, nor is a sun "
       "that does not rise or set. "
       "On the upper-air map the buttons say that only the stations of a surface map are ranked, and the map stays as it is. A batch run with the switch \"H\" writes the list to OUT in the program folder (extension .out); when no "
       "report of the term has a numeric value of the parameter, it writes nothing and gives the reason in the "
       "batch log.",
       369, 370, 593, 371), []),
    ("synclimat.htm", ("Klimadaten", "Climate data"),
     L("Mit dem Knopf „{0}“ zeigt die Karte die Klimawerte der Klimastationen für den Monat des Termins. Das "
       "Menü „{1}“ wählt den Wert: {2}, {3}, {4}, {5}, {6}, {7}, {8}, {9}, {10}, {11} oder {12}. Der "
       "Jahresniederschlag ist die Summe der zwölf Monate: einer Station, der ein Monat fehlt, fehlt auch er. "
       "Niederschlag steht in der eingestellten Einheit, auf der Karte, im Klimadiagramm und in der Tabelle gleich: "
       "in ganzen Millimetern oder in Zoll, unter 10 Zoll mit zwei Nachkommastellen; eine Menge über 0 steht nie "
       "als 0 da, sie bekommt die Stellen, die sie braucht. Ein Stapellauf zeichnet die Klimakarte mit „-K“ 10001 "
       "bis 10013 (10008 ist die relative Feuchte); einen anderen Code ab 10000 lehnt er als unbekannten Parameter "
       "ab (Exit-Status 2).",
       "With the button \"{0}\" the map shows the climate values of the climate stations for the month of the "
       "term. The menu \"{1}\" chooses the value: {2}, {3}, {4}, {5}, {6}, {7}, {8}, {9}, {10}, {11} or {12}. "
       "The annual precipitation is the sum of the twelve months: a station that lacks a month lacks it too. "
       "Precipitation is given in the unit of the settings, the same on the map, in the climate diagram and in the "
       "table: in whole millimetres or in inches, with two decimals below 10 inches; an amount above 0 is never "
       "shown as 0, it takes the decimals it needs. A batch run draws the climate map with \"-K\" 10001 to 10013 "
       "(10008 is the relative humidity); any other code from 10000 on it refuses as an unknown parameter (exit "
       "status 2).",
       507, 530, 347, 341, 338, 340, 339, 342, 343, 344, 345, 346, 348),
     [("jahr", ("Jahresübersicht", "Year overview"),
       L("„{0}“ im Kontextmenü einer Station öffnet das Fenster „{1}“: das Klimadiagramm mit den Kurven der "
         "Temperaturen über die zwölf Monate, relativer Feuchte und Äquivalenttemperatur als Zahlen, Säulen für "
         "Sonnenscheindauer, Niederschlagstage und Niederschlag, dazu die Tabelle der Monatswerte. Ausgedachte, "
         "nicht beobachtete Normalwerte (die der Beispielumgebung) tragen in der Tabelle, im Titel des Diagramms "
         "und in der Überschrift einer Klimakarte, die sie zeigt, den Hinweis „{2}“. Eine Kurve des Diagramms bricht "
         "an einem Monat ohne Wert ab, statt durch ihn hindurchzulaufen. Die Hilfe des Fensters (auch F1) öffnet "
         "diesen Abschnitt. Eine gedruckte Tabelle (wie jeder Text eines "
         "Ausgabefensters) behält alle Spalten: ein Text breiter als die Seite wird in kleinerer Schrift gedruckt, bis "
         "6 Punkt, und wo selbst das zu breit ist, im anderen Format (Hoch- oder Querformat); nur ein Text, der selbst "
         "dann zu breit ist, wird am Seitenrand abgeschnitten, und eine Meldung sagt es.",
         "\"{0}\" in a station's pop-up menu opens the window \"{1}\": the climate diagram with the curves of "
         "the temperatures over the twelve months, relative humidity and equivalent temperature as figures, "
         "bars for sunshine duration, days with precipitation and precipitation, and the table of the monthly "
         "values. Normals that were made up rather than observed (those of the sample home) are marked "
         "\"{2}\" in the table, in the diagram's title and in the caption of a climate map that shows them. A curve "
         "of the diagram breaks at a month without a value instead of running through it. The window's help (F1 "
         "too) opens this section. A printed table (as every "
         "text of an output window) keeps all its columns: a text wider than the page is printed in a smaller font, "
         "down to 6 points, and where even that is too wide, in the other orientation (portrait or landscape); only "
         "a text too wide even then is cut at the page edge, and a message says so.",
         365, 595, 6400), False),
      ("import", ("Klimadaten importieren", "Importing climate data"),
       L("Die Klimadatei („{0}“ im Fenster „{1}“, Seite „{2}“) entsteht aus Textdateien „*.dat“ in ihrem Ordner: der Knopf „{3}“ "
         "liest jede „.dat“-Datei und schreibt daraus die Klimadatei gleichen Namens. Eine Zahl darf ein "
         "Dezimalkomma tragen, wie eine deutsche Tabellenkalkulation sie schreibt („-14,8 -4,7 0,3 … 78 4 99“); "
         "„---“ oder „/“ ist ein fehlender Wert. Eine Station mit fehlender oder unlesbarer Zeile wird "
         "übersprungen und mit ihrer Zeilennummer im Protokoll genannt; ebenso eine mit einem Wert, der weder "
         "Zahl noch Fehlzeichen ist (Buchstaben, eine Zahl mit Punkt und Komma wie „1.019,5“): er wird nie als "
         "fehlender Wert gespeichert. Gibt es eine solche Station, fragt das Programm, ob die Klimadatei aus "
         "den gelesenen Stationen neu geschrieben werden soll, und nennt die Stationen; ohne ein Ja bleibt die "
         "alte, wie sie war. Gibt eine Datei keine einzige vollständige Station, bleibt die alte Klimadatei, "
         "wie sie war, und eine Meldung sagt es. Kann die Klimadatei nicht geschrieben werden (etwa auf einer "
         "vollen Platte), bleibt sie ebenso, wie sie war, und die Meldung nennt den Grund.",
         "The climate file (\"{0}\" in the window \"{1}\", page \"{2}\") is built from text files \"*.dat\" in its folder: the button "
         "\"{3}\" reads every \".dat\" file and writes the climate file of the same name from it. A number "
         "may carry a decimal comma, as a German spreadsheet writes it (\"-14,8 -4,7 0,3 ... 78 4 99\"); \"---\" "
         "or \"/\" is a missing value. A station with a missing or unreadable line is skipped and named with its "
         "line number in the log; so is one with a value that is neither a number nor a missing mark (letters, "
         "a number with both a point and a comma such as \"1.019,5\"): it is never stored as a missing value. "
         "When there is such a station, the program asks whether to write the climate file anew from the "
         "stations read, naming the stations; without a yes the old one stays as it was. When a file gives not "
         "one whole station, the old climate file stays as it was and a message says so. When the climate file "
         "cannot be written (a full disk, for example), it stays as it was too and the message gives the reason.",
         781, 718, 720, 6004), False)]),
    ("synstation.htm", ("Stationsdaten", "Station data"),
     ("Ein Klick auf eine Station der Bodenkarte zeigt neben der Karte das Stationsbild: die vergrößerte "
      "Stationseintragung und die Meldung als Text. Das Kontextmenü der Station führt zur Originalmeldung, zu "
      "den Meldungsreihen unter „%s“ und zu den Klimawerten. Die rote Markierung der Station zeigt den Wert des "
      "Kartenparameters und folgt einem Wechsel des Parameters; das Fenster der Originalmeldung ist so groß wie "
      "ihr Text und sagt, wenn die Datei des Decoders oder die Meldung darin fehlt. „%s“ im Kontextmenü "
      "blendet die Meldung aus: Karte, Zahl der Stationen, Infofeld, Klick, Stationssuche, Trefferliste, der "
      "Schritt zur nächsten markierten Meldung, die Meldungsreihen, „%s“, die GTS-Statistik, die Abweichung "
      "der Extremtemperaturen vom Klimawert (5050, 5051), die Reisestatistik und die Änderungscodes, die mit "
      "einer früheren Meldung vergleichen, übergehen sie, und die nächste "
      "Meldung der Station in der Stunde tritt an ihre Stelle, bis „%s“ sie wieder zeigt. „%s“ schreibt je "
      "Station des gezogenen Rechtecks ihre Meldung des Termins, wie die Karte sie zeigt, und sagt, wie viele "
      "weitere Meldungen derselben Stationen und wie viele gelöschte es ausgelassen hat. Eine Station, die "
      "statt eines Werts den Kreis für fehlende Werte zeigt, antwortet auf Zeiger und Klick wie jede andere."
      % (cap(DE, 450), cap(DE, 571), cap(DE, 1952), cap(DE, 367), cap(DE, 1952)),
      "A click on a station of the surface map shows the station picture beside the map: the enlarged station "
      "plot and the report as text. The station's pop-up menu leads to the original report, to the report "
      "series under \"%s\" and to the climate data. The red marker of the station shows the value of the map "
      "parameter and follows a change of the parameter; the window of the original report is as large as its "
      "text and says so when the decoder's file or the report in it is missing. \"%s\" in the pop-up menu "
      "hides the report: the map, the count of stations, the hover panel, a click, the station search, the hit "
      "list, the step to the next flagged report, the report series, \"%s\", the GTS statistics, the departure "
      "of the extreme temperatures from the normal (5050, 5051), the voyage statistics and the change codes that "
      "compare with an earlier report pass it over, and the station's "
      "next report of the hour takes its place, until \"%s\" shows it again. \"%s\" writes each station's "
      "report of the term inside the dragged rectangle, as the map shows it, and says how many further reports "
      "of the same stations and how many deleted ones it left out. A station that shows the circle for a "
      "missing value instead of a value answers the pointer and a click as any other does."
      % (cap(EN, 450), cap(EN, 571), cap(EN, 1952), cap(EN, 367), cap(EN, 1952))),
     [("serie", ("Meldungsreihe", "Report series"),
       L("Die Einträge „{0}“ bis „{1}“ sowie „{2}“ und „{3}“ öffnen ein eigenes Fenster mit dem Meteogramm "
         "der Station über die Spanne des Eintrags: 1 bis 24 Tage oder die letzten 6 oder 8 Stunden mit allen "
         "Meldungen. Hinter dem Meteogramm hält das Fenster die Parametertabelle (eine Zeile je Element, eine "
         "Spalte je Meldung): der Knopf „Text“ oder der Eintrag „{4}“ im Kontextmenü des Fensters zeigt sie "
         "von ihrem Anfang an, das Fenster so groß wie die Tabelle, höchstens so groß wie der Bildschirm; "
         "„{5}“ führt zurück. Liegt die Datei nicht nach Datum benannt vor, wird der Zeitraum erfragt. Hat eine "
         "Flugplatzmeldung keinen Luftdruck auf Meeresniveau, steht der QNH an seiner Stelle: Tabelle und Liste "
         "kennzeichnen ihn mit „Q“ (in der Tabelle hinter seinen drei Ziffern) und einem Hinweis am Ende, das "
         "Meteogramm zeichnet die QNH-Werte als eigene, violette Kurve, nie mit der QFF-Kurve verbunden, und "
         "schreibt „QNH“ über seine Druckskala. Das Meteogramm verbindet die Werte einer Kurve auch "
         "über Meldungen hinweg, denen der Wert fehlt; es unterbricht sie nur, wo zwischen zwei Werten mehr "
         "als der übliche Meldeabstand der Station und mehr als zwei Schritte der Zeitachse liegen: Meldungen "
         "alle drei oder sechs Stunden ergeben eine Kurve, und eine einzelne fehlende Stundenmeldung "
         "unterbricht sie nicht. Ein einzelner Wert steht als Punkt. "
         "Die Zeile des Wetters nennt nur signifikantes Wetter; die Bedeckung hat ihre eigenen Zeilen. "
         "Stundendateien des Zeitraums, die noch doppelte Meldungen enthalten, werden zuerst "
         "davon bereinigt (mit der Einstellung „killdubs“, mehrere Dateien zugleich; eine Datei, die ein "
         "Decoder gerade zum Schreiben offen hält, bleibt ihm und wird ohne ihre Doppel gezeigt); der Fortschrittsbalken "
         "zeigt es, und Esc zeigt dann die Meldungen der bis dahin bereinigten Dateien. Die Spanne endet am "
         "Termin, liegt um ihn herum oder beginnt an ihm, wie die Richtung der Zeitreihen in den Einstellungen "
         "sagt; der Titel nennt sie. Endet sie am Termin, hält sie auch die Meldung, die die Karte für den "
         "Termin zeigt, selbst wenn diese bis zu 59 Minuten danach liegt (die Meldung von 14:30 UTC auf der "
         "Karte von 14 UTC); das Meteogramm zeigt sie rechts vom Termin, auch wo es sonst nur jede dritte "
         "Stunde zeichnet. Eine Spanne, die an einem halbstündigen Termin beginnt, liest die Stundendatei, in "
         "der dessen Meldung liegt. Hält das Archiv für einen Teil der Spanne keine Meldung, sagt ein Hinweis "
         "unter der Zeitachse, vor oder nach welchem Zeitpunkt sie fehlen (eine Meldung zwischen den Schritten "
         "des Meteogramms, die es nicht zeichnet, zählt dabei mit), und ohne jede Meldung sagt eine "
         "Meldung, dass der Zeitraum keine enthält. Zwischenmeldungen (SPECI), denen Temperaturen oder Druck "
         "fehlen, verkürzen den Meldeabstand der Station nicht: auch das Meteogramm der letzten 6 Stunden "
         "verbindet ihre Stundenwerte.",
         "The items \"{0}\" to \"{1}\" and \"{2}\" and \"{3}\" open a window of their own with the station's "
         "meteogram over the item's span: 1 to 24 days, or the last 6 or 8 hours with every report. Behind the "
         "meteogram the window keeps the parameter table (one row per element, one column per report): the "
         "button \"Text\" or the item \"{4}\" of the window's pop-up menu shows it from its start, the "
         "window as large as the table and at most as large as the screen; \"{5}\" goes back. When the "
         "file is not named by date, the period is asked for. Where an airport report has no sea-level "
         "pressure, the altimeter setting (QNH) takes its place: the table and the listing mark it with a "
         "\"Q\" (in the table after its three digits) and a note at the end, the meteogram draws the QNH "
         "values as a purple curve of their own, never joined to the QFF curve, and writes \"QNH\" "
         "above its pressure scale. The meteogram joins the values of a curve also across reports that lack "
         "the value; it breaks the curve only where more than the station's usual reporting interval and "
         "more than two steps of the time axis lie between two values: reports every three or six hours make "
         "a curve, and a single missing hourly report does not break it. A single value stands as a dot. The row of the present weather names "
         "significant weather only; the cloud cover has rows of its own. Hourly files of the period that still hold "
         "duplicates are cleaned of them first (with the setting \"killdubs\", several files at once; a file a "
         "decoder holds open for writing is left to it and shown without its duplicates); the "
         "progress bar shows it, and Esc then shows the reports of the files cleaned so far. The span ends at "
         "the term, lies around it or begins at it, as the direction of the series in the settings says; the "
         "title names it. A span that ends at the term also holds the report the map shows for the term, "
         "even when that lies up to 59 minutes after it (the 14:30 UTC report on the 14 UTC map); the meteogram "
         "shows it to the right of the term, also where it otherwise draws every third hour only. A span that "
         "begins at a half-hour term reads the hourly file that holds its report. Where the archive holds no "
         "report for a part of the span, a note under the time axis "
         "says before or after which time they are missing (a report between the meteogram's steps, which it "
         "does not draw, counts), and without any report a message says that the "
         "period holds none. Specials (SPECI) that lack temperatures or pressure do not shorten the station's "
         "reporting interval: the meteogram of the last 6 hours, too, joins its hourly values.",
         453, 457, 458, 459, 658, 659), False),
      ("tabelle", ("Tabelle", "Table"),
       L("„{0}“ fragt nach dem Zeitraum und listet die Meldungen der Station, eine Zeile je Meldung: Wind, "
         "Temperaturen, Sicht, Wolken, Wetter, Luftdruck und bei Landstationen Niederschlag, Sonnenschein und "
         "Schnee, bei Seestationen den Seegang.",
         "\"{0}\" asks for the period and lists the station's reports, one line per report: wind, "
         "temperatures, visibility, clouds, weather, pressure and, for land stations, precipitation, sunshine "
         "and snow, for sea stations the sea state.", 452), False),
      ("film", ("Film", "Film"),
       L("„{0}“ zeigt bis zu zwölf aufeinanderfolgende Meldungen der Station als vergrößerte Stationsbilder, "
         "vier nebeneinander und drei untereinander; die Blätterknöpfe des Fensters gehen um elf Meldungen "
         "weiter, der Stoppknopf oder das Schließen des Fensters beendet den Film.",
         "\"{0}\" shows up to twelve consecutive reports of the station as enlarged station plots, four across "
         "and three down; the window's paging buttons move on by eleven reports, the stop button or closing "
         "the window ends the film.", 451), False),
      ("reise", ("Reisestatistik", "Voyage statistics"),
       ("Mit „Alle Termine anzeigen“ im Menü Datei erscheint „Reisestatistik ...“. Es sortiert die aktuelle "
        "DCB-Datei, fragt nach dem Namen des Reiseabschnitts oder Schiffes und schreibt neben die Datei die "
        "Fahrtliste (.SWA) mit der Statistik der Reise (Wind, Windstärke, Seegang, signifikantes Wetter, Sicht, "
        "Ceiling, Bedeckung), die Tabelle von Wind und Seegang (.WAV), die Drucktabelle (.DCH) und zwei Seiten "
        "Wetterverlauf als GIF-Bilder (ohne Bitmap als Zwischendatei: eine .bmp gleichen Namens bleibt, wie "
        "sie ist). Die Wettertexte kommen aus der Datei der Einstellung WXT_file, auf Englisch aus ihrer englischen "
        "Schwester WXENG.WXT daneben (das Beispiel-Heimatverzeichnis hat beide). Die Bilder heißen nach dem ersten "
        "Wort des Namens, etwa SCHIFF_Wetterverlauf(1).gif, auf Englisch SCHIFF_Weather_course(1).gif. Fehlt "
        "einer Meldung das QFF, steht in der Fahrtliste ihr QNH in ganzen hPa mit „Q“ dahinter, ein Hinweis "
        "unter der Liste sagt es, und der Wetterverlauf zeichnet es als eigenen violetten Punkt unter der "
        "QFF-Kurve, mit „QNH“ bezeichnet. Meldungen, die auf der Karte gelöscht sind, lässt sie aus, und ein "
        "Hinweis unter der Liste sagt, wie viele.",
        "With \"Show all terms\" in the File menu, \"Voyage statistics ...\" appears. It sorts the current DCB "
        "file, asks for the name of the voyage leg or ship and writes beside the file the voyage listing (.SWA) "
        "with the voyage statistics (wind, wind force, sea, significant weather, visibility, ceiling, cover), the "
        "table of wind and sea (.WAV), the pressure table (.DCH) and two pages of the weather course as GIF "
        "pictures (made without a bitmap in between: a .bmp of the same name stays as it is). The weather texts come from the file of the setting WXT_file, in "
        "English from its English twin WXENG.WXT beside it (the sample home has both). The pictures are named "
        "after the first word of the name, such as SHIP_Weather_course(1).gif, in German "
        "SHIP_Wetterverlauf(1).gif. Where a report lacks the QFF, the voyage listing gives its QNH in whole hPa "
        "with a \"Q\" after it, a note under the listing says so, and the weather course draws it as a purple "
        "dot of its own under the QFF curve, marked \"QNH\". Reports deleted on the map are left out, and a "
        "note under the listing says how many."), False)]),
    ("tlmap.htm", ("Höhenkarte", "Upper-air map"),
     L("„{0}“ im Menü Datei öffnet eine TEMP-Datei; die Karte zeigt dann an jeder Aufstiegsstation einen Wert "
       "des Aufstiegs, gewählt im Menü Parameter. Esc im Dateidialog lässt alles, wie es war (Datenart, Titel "
       "und Termin); ein getippter Name ohne Datei wird gemeldet, und der Dialog bleibt offen. Die Liste neben der Karte enthält die Aufstiege der Datei. Der "
       "Zeitschritt von 12 Stunden geht von Aufstiegstermin zu Aufstiegstermin (00 und 12 UTC). Ein "
       "Klick auf eine Station wählt ihren Aufstieg; das Kontextmenü bietet „{1}“, „{2}“, „{3}“, „{4}“ und "
       "„{5}“. Die Knöpfe der Druckflächen wählen die Fläche des Höhenwinds, der an den Stationen mitgezeichnet "
       "wird. Ein Wert, den der Aufstieg nicht hat, erscheint nicht als Zahl: eine Druckfläche unter dem Boden "
       "oder über dem letzten Niveau bleibt leer (liegt ein Niveau genau auf der Fläche, gilt es). Zeilen einer "
       "TEMP-Datei, die sich nicht lesen lassen (ein unlesbares Wort, „/“ als Temperatur, mehr als 1000 Zeilen "
       "eines Abschnitts, eine Windrichtung ab 361°), werden übersprungen, der Rest des Aufstiegs wird "
       "gelesen; übersprungen werden auch Werte, die keine Atmosphäre hat: ein Druck außerhalb 1 bis 1100 hPa, eine Höhe "
       "außerhalb -1000 bis 60000 gpm, eine Temperatur außerhalb -100 bis 60 °C, ein Taupunkt mehr als 2 K "
       "über der Temperatur (liegt er bis 2 K darüber, wird er auf sie gesenkt), eine Windgeschwindigkeit "
       "über 300. Ein Niveau mit lesbarer Temperatur und unlesbarem Taupunkt oder einem Taupunkt unter "
       "-120 °C bleibt ohne Taupunkt erhalten; zwei Niveaus eines in ganzen Hektopascal geschriebenen Drucks, die innerhalb dessen Rundung übereinstimmen, sind ein Niveau (zwei nahe Winde eines solchen Drucks zwei Niveaus); von zwei Niveaus gleichen Drucks mit anderen Werten (Niveaus wenige Zehntel Hektopascal auseinander sind zwei Niveaus) wird das übersprungen, das die Nachbarniveaus als falsch zeigen; können sie es nicht sagen, bleiben beide, und das Protokoll nennt beide; Niveaus außer der Reihe werden nach dem Druck sortiert. Eine Windgeschwindigkeit, die um mehr als 100 über oder unter denen beider Windniveaus davor und danach liegt (eine Ziffer zu viel), wird übersprungen; das unterste und das oberste Windniveau messen sich an den beiden Niveaus neben ihnen. Ein Bodendruck, der zu niedrig getippt ist (966 als 946), legt die richtigen Niveaus dazwischen unter den Boden: sind diese höher als die Station geschrieben und passen sie zueinander und zum Niveau über dem Boden, wird das Bodenniveau übersprungen, und sie bleiben. Ein Wind, der mit seiner Höhe („G“) angegeben ist, wird übersprungen, wenn die Höhe nicht zwischen den Höhen der Windniveaus davor und danach liegt (aus deren „G“ oder, für einen Druck, aus den Temperaturniveaus; auf 10 m plus 3 % der Schicht genau); ohne Temperaturniveaus hat ein Druck keine Höhe, und es wird nur sortiert. Eine Zeile mit mehr Wörtern, als eine Niveauzeile hat, oder mit einem Druck, der nicht aus Ziffern besteht (etwa „+5“), wird übersprungen, ebenso ein Niveau, dessen Höhe oder Temperatur nicht zu den Nachbarniveaus passt: zwischen zwei Niveaus mit einer Höhe aus der Datei steigt die Höhe um die hypsometrische Schichtdicke, auf 10 m plus 3 % von ihr genau und auf das, was die letzte geschriebene Stelle der Drücke offenlässt; es bleiben die meisten Niveaus, die zueinander passen. Eine Schicht, die mehr als 5 K potentielle Temperatur verliert (über dem untersten Niveau mehr als 8 K, wo die Bodenschicht einer Wüste etwa 6 K verliert), hat an einem ihrer Enden eine falsche Temperatur: übersprungen wird das Ende, ohne das die Niveaus ringsum zueinander passen, und wo beide das tun, das, ohne das die Höhen der Datei deutlich besser passen; lässt sich das nicht sagen (etwa ohne Höhen in der Datei), bleiben beide, und das Protokoll nennt beide. Ein richtiges Niveau wird nie übersprungen, um ein falsches loszuwerden; passen keine zwei Niveaus zur Schichtdicke zwischen ihnen, bleiben alle, und das Protokoll sagt es. Die letzte Zeile einer Datei ohne Zeilenende wird gerade noch geschrieben und nicht gelesen; ein Aufstieg, dessen Datei vor seiner Zeile „9999“ endet, wird ebenfalls noch geschrieben, und kein Weg wertet ihn aus, auch nicht bis dahin: die Karte lässt die Station weg und nennt sie in der Statuszeile und im Stapelprotokoll (sind es alle, zeichnet sie nichts und sagt warum), das Diagrammfenster zeigt seine Kurven bis dahin mit „wird noch geschrieben“ am Kopf und schreibt in jeder Auswertung „wird noch geschrieben, nicht ausgewertet“, die Aufstiegsreihe lässt seine Spalte leer, Diagramm-Batch und „nubivane_sounding“ enden mit Exit-Status 1. Eine Kopie („Aufstiege kopieren“ der Karte, „Temp sichern“ des Diagrammfensters, Bemerkungen in eine andere Datei) lässt einen solchen Aufstieg weg und sagt, wie viele und welche: in einer anderen Datei, vor einem weiteren Aufstieg, würde er als ganzer gelesen. Jeder Aufstieg wird bis zu seiner Zeile „9999“ kopiert; einer, den erst der Kopf des nächsten beendet, erhält in der Kopie seine Zeile „9999“ und nimmt nichts vom nächsten mit. Das alles "
       "steht mit Datei, Zeile und dem Wort, um das es geht, im Protokoll. Führt das Zusammenfassen doppelter "
       "Aufstiege zwei Niveaus gleichen Drucks zusammen, bleibt das der ersten Ausgabe, außer es passt so nicht "
       "zu seinen Nachbarn und das andere passt: dann tritt dieses an seine Stelle. Ein Aufstieg beginnt am Boden, "
       "wenn die Höhe seines untersten Niveaus die der Station ist (auf 30 m genau) und sein Druck nicht mehr "
       "als 100 hPa unter dem der Standardatmosphäre in Stationshöhe liegt; ein unterstes Niveau ohne Höhe "
       "liegt an der Station, außer sein Druck liegt so deutlich darüber, dann hat es die Höhe der "
       "Standardatmosphäre. Niveaus unter dem Boden (mit höherem Druck als das Niveau in Stationshöhe oder "
       "mehr als 30 m unter ihr) werden übersprungen und gehen in keinen Index ein. Nennt die Positionszeile "
       "keine Stationshöhe, gilt die des Stationskatalogs, in der Karte, im Diagrammfenster, im "
       "Diagramm-Batch und im Werkzeug „nubivane_sounding“ gleich. Beginnt er in der Höhe, zeigen die "
       "Werte vom Boden (Bodenwerte, Höchsttemperatur, Nullgrad- und Schneefallgrenze über Grund, CAPE, "
       "niederschlagbares Wasser, Wolkenschichten) nichts, die Werte seiner Niveaus bleiben. "
       "Die Zahl der Stationen zählt eine Station nur, wenn sie etwas zeigt; eine Station ohne Wert (etwa die "
       "CAPE eines stabilen Aufstiegs) lässt ihren Nachbarn den Platz; rot wird die Zahl nur, wenn die Karte Stationen aus Platzmangel weglässt. Liegen alle Werte des Termins unter dem, was die Karte zeichnet (etwa eine CAPE unter 10 J/kg), sagt die Karte das statt, dass kein Temp einen Wert hat. "
       "Zu einem Termin ohne Aufstiege sagt das die Statuszeile und nennt die nächsten früheren und "
       "späteren Termine, zu denen es TEMP-Dateien gibt. „Aufstiege kopieren“ schreibt jeden Aufstieg des Termins "
       "im Rechteck in eine TEMP-Datei, auch die, die die Karte aus Platzmangel weglässt; die Stationssuche findet "
       "auch diese. Auf einer gedruckten oder gespeicherten Karte rückt "
       "die Zahl der Stationen eine Zeile höher, wenn die Beschriftung sonst in sie hineinliefe.",
       "\"{0}\" in the File menu opens a TEMP file; the map then shows one value of the sounding at every "
       "sounding station, chosen in the Parameter menu. Esc in the file dialog leaves everything as it was "
       "(data mode, title and term); a typed name without a file is named in a message and the dialog stays. The list beside the map holds the file's soundings. The "
       "time step of 12 hours goes from sounding hour to sounding hour (00 and 12 UTC). A "
       "click on a station chooses its sounding; the pop-up menu offers \"{1}\", \"{2}\", \"{3}\", \"{4}\" "
       "and \"{5}\". The buttons of the pressure levels choose the level of the upper wind drawn at the "
       "stations. A value the sounding does not hold shows no number: a pressure level below the ground or "
       "above the last level stays empty (a level exactly at the pressure counts). Lines of a TEMP file that "
       "cannot be read (an unreadable word, \"/\" as temperature, more than 1000 lines in a section, a wind "
       "direction of 361° or more) are skipped and the rest of the sounding is read; so are values no "
       "atmosphere holds: a pressure outside 1 to 1100 hPa, a height outside -1000 to 60000 gpm, a temperature outside "
       "-100 to 60 °C, a dew point more than 2 K above the temperature (up to 2 K above it is lowered to it), "
       "a wind speed above 300. A level with a readable temperature and an unreadable dew point or one below "
       "-120 °C is kept without its dew point; two levels of one pressure written in whole hectopascals that agree within its rounding are one level (two close winds of such a pressure two levels); of two levels of one pressure with other values (levels a few tenths of a hectopascal apart are two levels) the one the levels next to them show wrong is skipped; where they cannot tell, both stay and the log names both; levels out of order are sorted by pressure. A wind speed more than 100 above or below the speeds of both wind levels next to it (a digit too many) is skipped; the lowest and the highest wind level are judged by the two levels next to them. A ground pressure typed too low (966 as 946) puts the right levels between below the ground: when those are written higher than the station and fit one another and the level above the ground, the ground level is skipped and they stay. A wind given by its height (\"G\") is skipped when that height does not lie between the heights of the wind levels written before and after it (their \"G\" or, for a pressure, the temperature levels; within 10 m plus 3 % of the layer); without temperature levels a pressure has no height, and the winds are only sorted. A line with more words than a level line holds, or with a pressure not written as digits (such as \"+5\"), is skipped, and so is a level whose height or temperature does not fit the levels next to it: between two levels whose heights the file gives, the height rises by the hypsometric thickness of the layer, within 10 m plus 3 % of it and what the last written digit of the pressures leaves open; the most levels that fit one another stay. A layer that loses more than 5 K of potential temperature (more than 8 K above the lowest level, where a desert's surface layer loses some 6 K) holds a wrong temperature at one of its ends: the end whose removal leaves the levels around consistent, and where both do, the one whose removal fits the heights of the file clearly better, is skipped; where that cannot be told (as without heights in the file), both stay and the log names both. A right level is never skipped to remove a wrong one; where no two levels fit the thickness between them, all stay and the log says so. The last line of a file without its line end is still being written and is not read; a sounding whose file ends before its \"9999\" line is still being written too, and no way in evaluates it, not even up to where it is whole: the map leaves the station out and names it in the status line and the batch log (when all are, it draws nothing and says why), the diagram window draws its curves so far with \"still being written\" in its label and writes \"still being written, not evaluated\" in every evaluation, the sounding series leaves its column empty, and the diagram batch and \"nubivane_sounding\" end with exit status 1. A copy (the map's \"Copy soundings\", the diagram window's \"Save soundings\", remarks saved into another file) leaves such a sounding out and says how many and which: in another file, before a further sounding, it would read as whole. Each sounding is copied up to its \"9999\" line; one that only the next header ends gets its \"9999\" line in the copy and takes nothing of the next one along. All of it is written to the log with "
       "file, line and the word at fault. When merging duplicate soundings joins two levels of one pressure, "
       "the first copy's stays, unless it does not fit its neighbours so and the other does: then the other "
       "takes its place. A sounding starts at the ground when the height of its lowest "
       "level is the station's (within 30 m) and its pressure lies no more than 100 hPa below the standard "
       "atmosphere's at the station's elevation; a lowest level without a height lies at the station unless "
       "its pressure lies that plainly above it, when it takes the standard atmosphere's height. Levels below "
       "the ground (of higher pressure than the level at the station's height, or more than 30 m below it) "
       "are skipped and feed no index. When the position line gives no elevation, the station catalogue's "
       "holds, on the map, in the diagram window, in the diagram batch and in the tool "
       "\"nubivane_sounding\" alike. One that starts aloft shows nothing that comes from the ground (surface "
       "values, maximum temperature, freezing and snowfall level above ground, CAPE, precipitable water, "
       "cloud layers), "
       "while the values of its levels stay. "
       "The station count counts a station only when it shows something; one without a value (such as the "
       "CAPE of a stable sounding) leaves the room to its neighbours; the count turns red only when the map leaves stations out for lack of room. When every value of the term lies below what the map draws (a CAPE under 10 J/kg, say), the map says so instead of that no sounding has a value. "
       "At a term without soundings the status line says so and names the nearest earlier and later "
       "terms whose TEMP files exist. \"Copy soundings\" writes every sounding of the term inside the rectangle "
       "to a TEMP file, also those the map leaves out for lack of room; the station search finds those as well. "
       "On a printed or saved map the count of stations moves up a line when the "
       "caption would run into it.", 1905, 461, 462, 364, 1903, 363),
     [("gold", ("Segelflugwetter", "Gliding weather"),
       ("Die nach der GOLD-Methode vorhergesagte Höchsttemperatur und die Auslösetemperatur der Konvektion; "
        "liegt die Höchsttemperatur darüber, erscheint sie in einer anderen Farbe; dazu die Konvektionsbemerkung. "
        "Liegt das Kumulus-Kondensationsniveau oder die Obergrenze der erwärmten Schicht in einer Lücke der "
        "Schichten, fehlt der Wert; fehlen beide, bleibt die Station leer.",
        "The maximum temperature forecast by the GOLD method and the trigger temperature of convection; when "
        "the maximum lies above it, it appears in another colour; with the convection remark. Where the "
        "convective condensation level or the top of the heated layer lies in a gap of the levels, that value "
        "is missing; without both the station stays empty."), True),
      ("frzlvl", ("Nullgradgrenze", "Freezing level"),
       ("Die unterste Nullgradgrenze über Grund in Hektofuß oder Hektometern; „+“ zeigt mehrere Nullgradgrenzen, "
        "unterstrichen (in eigener Farbe) ist sie, wenn die Temperatur am Boden darunter unter 0 °C liegt: eine "
        "warme Schicht in der Höhe, gefrierender Regen. Erreicht der Aufstieg 0 °C nicht, "
        "bleibt die Station ohne Zahl; ist er überall kälter, steht „SFC“. Eine Lücke in den Schichten (siehe "
        "Hauptdruckflächen unten) unter der untersten Nullgradgrenze, oder ohne Nullgradgrenze irgendwo, kann sie "
        "oder eine warme Schicht verbergen: die Station bleibt dann ohne Zahl, auch ohne „SFC“ über einer "
        "verlorenen warmen Schicht (außer wenn beide Enden der Lücke mehr als 10 K auf derselben Seite von "
        "0 °C liegen). Eine Nullgradgrenze in einer Lücke wird nie geschätzt.",
        "The lowest freezing level above ground in hundreds of feet or metres; \"+\" marks several freezing "
        "levels, it is underlined (in its own colour) when the surface temperature is below 0 °C under it: a warm "
        "layer aloft, freezing rain. A sounding that never reaches "
        "0 °C shows no number; one that is colder throughout shows \"SFC\". A gap in the levels (see standard "
        "levels below) below the lowest 0 °C level, or anywhere when there is none, may hide it or a warm layer: "
        "the station then shows no number, nor \"SFC\" over a warm layer that was lost (unless both ends of the "
        "gap lie more than 10 K on the same side of 0 °C). A 0 °C level inside a gap is never guessed."), True),
      ("snowlevel", ("Schneefallgrenze", "Snow level"),
       ("Die Schneefallgrenze: die höchste Höhe, in der die Lufttemperatur 1,2 °C beträgt, über Grund; SFC, "
        "wenn es am Boden kälter ist und der Schnee bis zum Boden fällt. Kann eine Lücke in den Schichten darüber "
        "eine höhere verbergen, bleibt die Station ohne Zahl.",
        "The snowfall level: the highest level where the air temperature is 1.2 °C, above ground; SFC when "
        "the ground is colder and the snow reaches it. Where a gap in the levels above it may hide a higher "
        "one, the station shows no number."), True),
      ("maxshear", ("Maximale Scherung", "Maximum shear"),
       ("Die größte vertikale Windscherung mit ihrer Flugfläche und der Wind in der Höhe des Maximalwinds; "
        "starke Scherung erscheint in der Warnfarbe. Ein Aufstieg mit weniger als zwei Windniveaus zeigt nichts; "
        "über eine Lücke der Windflächen wird keine Scherung gerechnet, und ohne andere zeigt die Station nichts.",
        "The largest vertical wind shear with its flight level, and the wind at the level of maximum wind; "
        "strong shear appears in the warning colour. A sounding with fewer than two wind levels shows nothing; "
        "no shear is computed across a gap in the wind levels, and without another the station shows nothing."),
       True),
      ("maxwind", ("Maximaler Wind", "Maximum wind")
       , ("Der Maximalwind des Aufstiegs als Fiedern, auf Wunsch mit der Flugfläche der Tropopause.",
          "The sounding's maximum wind as barbs, optionally with the flight level of the tropopause."), True),
      ("indices", ("Stabilitätsindizes", "Stability indices"),
       ("Stabilitätsindizes des Aufstiegs, farbig nach ihrer Einstufung; jeder Index ist nach dem Wert "
        "eingestuft, den er zeigt, und braucht nur seine eigenen Flächen.",
        "Stability indices of the sounding, coloured by their rating; each index is rated on the value it "
        "shows and needs only its own levels."), True),
      ("standard", ("Hauptdruckflächen", "Standard levels"),
       ("Temperatur, Taupunkt oder relative Feuchte am Boden und auf den Hauptdruckflächen; eine Fläche ohne "
        "Taupunkt zeigt keine Feuchte und keine pseudopotentielle Temperatur, nur ihren Wind. Eine Schicht des "
        "Aufstiegs genau auf dem Druck einer Hauptdruckfläche ist diese Fläche, auch wenn sie die einzige Schicht "
        "oder der einzige Wind des Aufstiegs ist. Eine Meldung enthält immer ihre Hauptdruckflächen (1000, 925, 850, "
        "700, 500, 400, 300, 250, 200, 150, 100 hPa und höher); eine gemeldete bleibt, wie sie gemeldet ist. "
        "Eine fehlende wird (im Logarithmus des Drucks) nur aus Schichten interpoliert, die zwischen ihren "
        "benachbarten Hauptdruckflächen liegen: 850 hPa nur aus Schichten zwischen 925 und 700 hPa, 250 hPa "
        "zwischen 300 und 200 hPa; unter der untersten Hauptdruckfläche über dem Boden ist der Boden ihr Nachbar. "
        "Reicht eine Lücke zwischen zwei Schichten über mehr als eine Hauptdruckfläche (von 925 bis 600 hPa, vom "
        "Boden bis 500 hPa), gingen Schichten verloren: die Hauptdruckflächen darin bleiben leer, ebenso ihre "
        "Höhen, die Indizes und Werte, die aus ihnen entstehen, und alles, was in der Lücke läge. Für den Wind "
        "gilt dasselbe über die Windflächen; unter der untersten und über der obersten Wind- oder "
        "Temperaturfläche wird nichts angenommen.",
        "Temperature, dew point or relative humidity at the surface and on the standard levels; a level without "
        "its dew point shows no humidity and no equivalent potential temperature, only its wind. A level of the "
        "sounding at exactly a standard pressure is that standard level, even when it is the sounding's only "
        "level or only wind. A report always carries its standard levels (1000, 925, 850, 700, 500, 400, 300, "
        "250, 200, 150, 100 hPa and up); a reported one is kept as reported. A missing one is interpolated (in "
        "the logarithm of the pressure) only from levels that lie within its neighbouring standard levels: "
        "850 hPa only from levels between 925 and 700 hPa, 250 hPa between 300 and 200 hPa; below the lowest "
        "standard level above the ground the ground is its neighbour. Where a gap between two levels reaches "
        "past more than one standard level (from 925 to 600 hPa, from the ground to 500 hPa), levels were lost: "
        "the standard levels inside stay empty, and so do their heights, the indices and values made from them, "
        "and whatever would lie in the gap. Winds follow the same rule over the wind levels; nothing is assumed "
        "below the lowest or above the highest wind or temperature level."), True),
      ("tops", ("Wolkenobergrenzen", "Cloud tops"),
       ("Die aus dem Aufstieg bestimmten Wolkenschichten mit ihren Obergrenzen. In einer Lücke der Schichten "
        "ist weder Wolke noch trockene Luft bekannt: ein solcher Aufstieg zeigt keine Wolkenschichten und nie "
        "„DRY“, das nur für eine Säule steht, die der Aufstieg ganz trocken gemessen hat.",
        "The cloud layers found in the sounding, with their tops. In a gap of the levels neither cloud nor dry "
        "air is known: such a sounding shows no cloud layers and never \"DRY\", which stands only for a column "
        "the sounding measured dry throughout."), True),
      ("lowcl", ("Tiefe Wolken", "Low cloud"),
       ("Die tiefen Wolken, die der Aufstieg ergibt.",
        "The low cloud the sounding yields."), True)]),
    ("tlstation.htm", ("Aufstiegsdaten", "Sounding data"),
     ("Die Reihe der Aufstiege einer Station über die zwölf Tage bis zum Termin, aus den TEMP-Dateien des "
      "Archivs gesammelt. Sie öffnet sich aus dem Kontextmenü einer Station der Höhenkarte und aus der "
      "Stationssuche.",
      "The series of one station's soundings over the twelve days up to the term, collected from the TEMP "
      "files of the archive. It opens from the pop-up menu of a station of the upper-air map and from the "
      "station search."),
     [("tabelle", ("Tabelle", "Table"),
       L("„{0}“ schreibt eine Tabelle mit einer Spalte je Aufstieg: {1}, {2}, {3}, {4}, {5}, {6}, {7}, {8}, "
         "{9}, {10}, dazu Total-Totals, CAPE und die pseudopotentielle Temperatur in 850 hPa; jede Zeile nennt, "
         "was sie enthält, und die Spalte der Zeilennamen ist so breit wie der längste Name. Der Maximalwind "
         "ist der Wind nahe der Tropopause, ohne Tropopause der stärkste Wind des Aufstiegs. Der Bodenwind "
         "zeigt „C“ bei Windstille; ein Aufstieg ohne Wind am Boden lässt die Zelle leer. Auch als Text "
         "(nach der Reihe als Diagramm) zeigt das Fenster alle Zeilen.",
         "\"{0}\" writes a table with one column per sounding: {1}, {2}, {3}, {4}, {5}, {6}, {7}, {8}, {9}, "
         "{10}, and Total-Totals, CAPE and the pseudo-potential temperature at 850 hPa; every row names what it "
         "holds, and the column of the row names is as wide as the longest name. The maximum wind is the wind "
         "near the tropopause, without a tropopause the strongest wind of the sounding. The surface wind shows "
         "\"C\" for calm; a sounding without a wind at the ground leaves the cell empty. As text too (after "
         "the series as diagrams) the window shows every row.",
         461, 1694, 1695, 1696, 1697, 1698, 1699, 1700, 1701, 1702, 1703), False),
      ("serie", ("Reihe", "Series"),
       L("„{0}“ zeichnet dieselbe Reihe als Diagramme übereinander mit gemeinsamer Zeitachse (UTC): "
         "Temperaturen am Boden, in 850 und 500 hPa und die Höchsttemperatur, Total-Totals, CAPE, "
         "pseudopotentielle Temperatur 850 hPa, Höhe der 500-hPa-Fläche und Luftdruck. Die Zeitachse "
         "nennt die Stunde jedes Aufstiegs und darunter das Datum, wo der Tag wechselt. Fehlende Aufstiege "
         "lassen eine Lücke; ein Aufstieg ohne Nachbarn erscheint als Punkt. Die Skalen von Total-Totals, CAPE "
         "und pseudopotentieller Temperatur erweitern sich bis zu den gezeigten Werten; das Bild ist so groß, "
         "dass es mit der Datumszeile ganz auf den Bildschirm passt.",
         "\"{0}\" draws the same series as charts one above the other with a common time axis (UTC): "
         "temperatures at the surface, at 850 and 500 hPa and the maximum temperature, Total-Totals, CAPE, "
         "pseudo-potential temperature at 850 hPa, height of the 500 hPa level and pressure. The time axis gives "
         "the hour of each sounding and, below it, the date where the day changes. Missing soundings leave a "
         "gap; a sounding without neighbours shows as a dot. The scales of Total-Totals, CAPE and the "
         "pseudo-potential temperature widen to the values shown; the chart is as large as fits the screen "
         "whole, its date row included.", 462), False)]),
    ("tldiagram.htm", ("Thermodynamisches Diagramm", "Thermodynamic diagram"),
     L("Das Diagrammfenster zeichnet bis zu drei Aufstiege als SkewT-logP- oder Stüve-Diagramm mit Wind, "
       "Adiabaten, Mischungsverhältnis und auf Wunsch ICAO-Atmosphäre und Kondensstreifenkurven. Der Taupunkt "
       "ist eine durchgezogene Linie, so kräftig wie die Temperatur, in einer eigenen Farbe. Nach einem "
       "Sprachwechsel zeigen Menüs, Knöpfe, Felder und Vertikalprofile die neue Sprache, auch wenn das Fenster "
       "offen ist. Auf dem Bild "
       "des Stapellaufs stehen die Texte neben dem Diagramm wie im Ausgabefenster, jede Zeile mit ihren "
       "Spalten; eine zu breite Zeile geht unter ihrer Spalte weiter. Es öffnet "
       "sich mit „{0}“ im Menü Datei und aus dem Kontextmenü der Höhenkarte („{1}“, „{2}“). Menü „{17}“: "
       "„{3}“, „{4}“ (Auswahl nach „{5}“ oder „{6}“, höchstens drei Aufstiege; ihre Dateiauswahl beginnt im "
       "Ordner der TEMP-Datei in Gebrauch, zeigt diesen Ordner oben an und nimmt einen getippten Namen oder "
       "einen Pfad darunter, etwa „05/04/1993050400“), „{18}“ (Text des Aufstiegs), „{19}“, „{20}“ (die "
       "vorigen Aufstiege derselben Station), „{21}“ (die ganze Auswertung), „{22}“, „{23}“ und „{24}“. "
       "Menü „{25}“: die Auswertungen des Aufstiegs; jede schreibt ihren Text unter ihrem Titel, bei "
       "mehreren Aufstiegen steht über jedem Block sein Aufstieg. Menü „{26}“: „{27}“, „{28}“, „{29}“, "
       "„{30}“, „{7}“, „{8}“, „{9}“, „{10}“, „{11}“, „{12}“, „{13}“, „{14}“, „{15}“, „{16}“, „{31}“ und "
       "„{32}“. Das Fenster öffnet sich in dem Anteil der Bildschirmhöhe, den die Diagrammgröße "
       "(„diagram_relsize“) angibt, mit einem Diagramm so breit wie hoch, soweit der Bildschirm reicht; es "
       "behält die Größe, die man ihm gibt, das Zahlenfeld stellt sie neu ein; Rahmen und Statuszeile liegen "
       "dabei auf dem Bildschirm. Geöffnete Felder (Bemerkungen, Hebung, Nebel, Konvektion, Feuchte, Druck) "
       "stehen unter den Knöpfen; reicht die Höhe nicht für alle, rollt diese Spalte, und das Fenster behält "
       "seine Größe. Ein Aufstieg aus der Höhenkarte kommt ins offene Fenster, ohne dass es "
       "verschwindet oder wandert: „{2}“ (und ein Klick auf die Station, solange X gedrückt ist) ersetzt die "
       "Aufstiege im Diagramm durch ihn, „{1}“ (und der Klick, solange A gedrückt ist) fügt ihn hinzu; beim "
       "vierten fragt das Programm, ob es neu beginnen soll, „Nein“ lässt Diagramm und Fenster, wie sie sind. "
       "Es beginnt mit den "
       "Druckgrenzen der Einstellungen („lower_pressure“, „upper_pressure“). Die Vertikalprofile docken rechts "
       "an und verbreitern das Fenster um einen festen Anteil, statt das Diagramm schmaler zu machen. Die "
       "Knöpfe am Rand: + vergrößert einen mit der Maus aufgezogenen Ausschnitt, - zeigt wieder alles, R "
       "zeichnet neu, S sichert die Einstellungen, A fügt neue Aufstiege hinzu, X tauscht sie aus, P zeigt die "
       "Vertikalprofile, D druckt, B zeigt die Bemerkungen des Aufstiegs (mit „{33}“ in die TEMP-Datei "
       "zurückgeschrieben; schreibt gerade ein anderes Programm in die Datei, sagt eine Meldung das, "
       "die Bemerkungen bleiben stehen und lassen sich einige Sekunden später sichern); jeder Knopf nennt seine Aufgabe, wenn die Maus auf ihm ruht; das Zahlenfeld "
       "stellt die Fenstergröße von 50 bis 100 % ein. Die Kopfzeilen der Aufstiege stehen oben in ihren "
       "Farben: ein Klick macht einen Aufstieg zum aktuellen, ein Doppelklick oder „{34}“ im Kontextmenü "
       "entfernt ihn, „{35}“ wählt seine Farbe. Die Statuszeile zeigt Druck, Höhe bzw. Flugfläche und "
       "Temperatur am Mauszeiger. Die rechte Maustaste im Diagramm zeichnet durch den Punkt eine "
       "Trockenadiabate, Feuchtadiabate, Linie gleichen Sättigungsmischungsverhältnisses, Isotherme oder "
       "Isobare; „{36}“ öffnet das Feld „{37}“, das aus Temperatur, Druck und Taupunkt, relativer Feuchte "
       "oder Feuchttemperatur die Feuchtegrößen ausgibt.",
       "The diagram window draws up to three soundings as a SkewT-logP or Stüve diagram with wind, adiabats, "
       "mixing ratio and, when switched on, the ICAO atmosphere and contrail curves. The dew point is a solid "
       "line, as strong as the temperature, in a colour of its own. After a change of language the menus, "
       "buttons, panels and vertical profiles show the new language, also while the window is open. On the "
       "picture of a batch run the texts "
       "stand beside the diagram as in the output window, each line with its columns; a line too wide goes on "
       "under its column. It opens with \"{0}\" in "
       "the File menu and from the pop-up menu of the upper-air map (\"{1}\", \"{2}\"). Menu \"{17}\": "
       "\"{3}\", \"{4}\" (selection by \"{5}\" or \"{6}\", at most three soundings; its file picker starts "
       "in the folder of the TEMP file in use, shows that folder at the top and takes a typed name or a path "
       "below it, such as \"05/04/1993050400\"), \"{18}\" (text of the sounding), \"{19}\", \"{20}\" (the "
       "previous soundings of the same station), \"{21}\", \"{22}\", \"{23}\" and \"{24}\". Menu "
       "\"{25}\": the evaluations of the sounding; each writes its text under its own title, and with several "
       "soundings each block is headed by its sounding. Menu \"{26}\": \"{27}\", \"{28}\", \"{29}\", "
       "\"{30}\", \"{7}\", \"{8}\", \"{9}\", \"{10}\", \"{11}\", \"{12}\", \"{13}\", \"{14}\", "
       "\"{15}\", \"{16}\", \"{31}\" and \"{32}\". The window opens at the share of the screen height set "
       "by the diagram size (\"diagram_relsize\"), with the diagram as wide as it is tall where the screen "
       "allows, its frame and status bar on the screen; it keeps the size you give it, and the number box sets "
       "it anew. Open panels (remarks, lifting, fog, convection, humidity, printing) stand under the buttons; "
       "where the height is too small for them all, that column scrolls and the window keeps its size. A sounding from the upper-air map goes into the open window without the window vanishing or "
       "moving: \"{2}\" (and a click on the station while X is down) puts it in place of the soundings held, "
       "\"{1}\" (and the click while A is down) adds it; for a fourth the program asks whether to start "
       "afresh, and \"No\" leaves diagram and window as they are. It starts with the pressure "
       "limits of the settings (\"lower_pressure\", \"upper_pressure\"). The vertical profiles dock at its "
       "right and widen the window by a fixed share instead of narrowing the diagram. The buttons at the "
       "edge: + enlarges a section dragged with the mouse, - shows everything again, R redraws, S saves the "
       "settings, A adds new soundings, X exchanges them, P shows the vertical profiles, D prints, B shows the "
       "remarks of the sounding (written back to the TEMP file with \"{33}\"; while another program is "
       "writing the file a message says so, the remarks stay in the panel and can be saved a few seconds "
       "later); each button names its action "
       "when the mouse rests on it; the number box sets the window size from 50 to 100 %. The headers of the "
       "soundings are at the top in their colours: a click makes a sounding the current one, a double click "
       "or \"{34}\" in the pop-up menu removes it, \"{35}\" chooses its colour. The status line shows "
       "pressure, height or flight level and temperature at the mouse pointer. The right mouse button in the "
       "diagram draws a dry adiabat, moist adiabat, line of equal saturation mixing ratio, isotherm or isobar "
       "through the point; \"{36}\" opens the panel \"{37}\", which gives the humidity values from "
       "temperature, pressure and dew point, relative humidity or wet-bulb temperature.",
       362, 364, 1903, 125, 618, 621, 622, 2050, 2051, 2052, 2053, 2054, 2055, 2056, 2057, 2058, 2059,
       6200, 6203, 6204, 6205, 6206, 6207, 6208, 6209, 6201, 6202, 6210, 6211, 6212, 6213, 6214, 6215, 6258,
       6217, 6218, 6220, 6259),
     [("print", ("Drucken", "Printing"),
       L("„{0}“ im Menü „{1}“ oder der Knopf D öffnet die Druckangaben: „{2}“ gibt das Bild des Fensters "
         "aus, „{3}“ zeichnet das Diagramm für die Seite neu, farbig („{4}“) oder schwarz auf weiß („{5}“); "
         "Ziel ist „{6}“, „{7}“, „{8}“ oder „{9}“; dazu die Strichstärke. Bei einer Datei schlägt das Programm "
         "die Kopfzeile des Aufstiegs als Namen im Bilderordner vor; ein eingegebener Name wird Buchstabe für "
         "Buchstabe geschrieben, auch seine Endung („SkewT.GIF“). Auf der Seite stehen das Diagramm, die "
         "Kopfzeilen in ihren Farben und, wenn das Profilfenster offen ist, das Profil rechts daneben mit "
         "seinem Titel. Die Texte der Ausgabe stehen neben oder unter dem Diagramm; eine zu lange Zeile geht in "
         "der nächsten weiter, so dass jeder Wert zu sehen ist. Die Seite zeigt die Winde wie das Fenster; "
         "„{9}“ zeigt sie in einem Ausgabefenster. Ein GIF-Bild entsteht ohne Zwischendatei: eine Bitmap "
         "gleichen Namens im Ordner bleibt, wie sie ist, auch im Stapellauf. Kann die Datei nicht geschrieben "
         "werden (etwa bei voller Platte), bleibt die alte ganz und die Meldung nennt den Grund.",
         "\"{0}\" in the \"{1}\" menu or the button D opens the print options: \"{2}\" outputs the window's "
         "picture, \"{3}\" draws the diagram anew for the page, in \"{4}\" or \"{5}\"; the destination is "
         "\"{6}\", \"{7}\", \"{8}\" or \"{9}\"; and the pen width. For a file the program proposes the "
         "sounding's header as name in the picture folder; a name typed there is written letter for letter, "
         "its extension too (\"SkewT.GIF\"). The page holds the diagram, the headers in their "
         "colours and, when the profile window is open, the profile at its right with its title. The output's "
         "texts stand beside or below the diagram; a line too long goes on in the next, so that every value "
         "shows. The page shows the winds as the window does; \"{9}\" shows it in an output window. A GIF picture "
         "is made without a file in between: a bitmap of the same name in the folder stays as it is, in a batch "
         "run too. When the file cannot be written (a full disk, say), the old file stays whole and the message "
         "gives the reason.", 6207, 6200,
         6261, 6215, 6262, 6263, 6264, 6265, 6266, 130), False)]),
    ("tlevaluate.htm", ("Auswertung des Aufstiegs", "Sounding evaluation"),
     L("Das Menü „Auswertung“ des Diagrammfensters wertet den aktuellen Aufstieg aus; das Ergebnis erscheint "
       "in einem Ausgabefenster mit der Kopfzeile des Aufstiegs, manche Punkte zeichnen zusätzlich ins "
       "Diagramm. „{0}“ im Kontextmenü der Höhenkarte und „Temp Auswertung“ im Menü „Temp“ geben die ganze "
       "Auswertung: Sonnenschein, Nullgradgrenzen, Wolkenschichten, LFC, Gewitter- und Konvektionsvorhersage, "
       "Indizes und Böen bei Downrush. Beginnt der Aufstieg nicht am Boden, sagen die Auswertungen vom "
       "Boden aus (Kondensationsniveau, LFC, CAPE, Gewitter- und Konvektionsvorhersage, Bodenfrost) „Kein "
       "Bodenniveau: der Aufstieg beginnt bei … hPa“ und geben keinen Wert. Fehlen dem Aufstieg die Flächen, "
       "die ein Punkt braucht (etwa ein Aufstieg nur aus Winden), steht unter dem Titel nur der Grund, mit "
       "denselben Worten wie im Diagramm-Batch („Keine Temperaturniveaus“, „Zu wenig Daten für die "
       "Stabilitätsindizes: …“, „Zu wenig Daten für die Böenschätzung: …“, „Weniger als zwei Windniveaus“). "
       "Wo Schichten verloren gingen (eine Lücke, siehe Hauptdruckflächen der Höhenkarte), wird nichts in die "
       "Lücke hinein geschätzt: Nullgradgrenzen, Schneefallgrenze, Wolkenschichten, LFC, CAPE, "
       "Kumulus-Kondensationsniveau, Höchsttemperatur, Inversionen und Windscherung, die in ihr lägen, sagen "
       "„Keine Messwerte in der Schicht … hPa“ statt eines Werts (und nie „keine“), die Flugflächentabelle "
       "lässt ihre Felder leer, die Wolkenspalte des Diagramms zeigt dort „///“, das niederschlagbare Wasser "
       "nennt die Lücke, und der Mauszeiger zeigt dort die Flugfläche statt einer Höhe des Aufstiegs.",
       "The menu \"Evaluation\" of the diagram window evaluates the current sounding; the result "
       "appears in an output window headed by the sounding's header, some items also draw into the diagram. "
       "\"{0}\" in the upper-air map's pop-up menu and \"Temp Auswertung\" in the \"Temp\" menu give the whole "
       "evaluation: sunshine, freezing levels, cloud layers, LFC, thunderstorm and convection forecast, indices "
       "and gusts in a downrush. When the sounding does not start at the ground, the evaluations that start "
       "there (condensation level, LFC, CAPE, thunderstorm and convection forecast, ground frost) say \"No "
       "ground level: the sounding starts at … hPa\" and give no value. When the sounding lacks the levels an "
       "item needs (a sounding of winds only, say), the title is followed by the reason alone, in the words "
       "of the diagram batch (\"No temperature levels\", \"Not enough data for the stability indices: …\", "
       "\"Not enough data for the gust estimate: …\", \"Fewer than two wind levels\"). Where levels were "
       "lost (a gap, see the standard levels of the upper-air map), nothing is guessed into the gap: freezing "
       "levels, snowfall level, cloud layers, LFC, CAPE, convective condensation level, maximum temperature, "
       "inversions and wind shear that would lie in it say \"No levels in the layer … hPa\" instead of a value "
       "(and never \"none\"), the flight-level table leaves its cells empty, the diagram's cloud column shows "
       "\"///\" there, the precipitable water names the gap, and the cursor shows the flight level there "
       "instead of a height of the sounding.", 363),
     [("wind", ("Wind", "Wind"),
       ("„Höhenwinde / Temperaturen / Scherung / Advektion“ listet für jeden Aufstieg im Diagramm die Flächen "
        "mit Wind, Temperatur, Windscherung und Temperaturadvektion.",
        "\"Upper winds / temperatures / shear / advection\" lists for every sounding in the diagram the levels "
        "with wind, temperature, wind shear and temperature advection."), False),
      ("tmax", ("Höchsttemperatur", "Maximum temperature"),
       ("„Maximumtemperatur nach GOLD“ fragt im Feld „Konvektion“ nach Mischungshöhe, Sonnenschein, "
        "Schichtwolken und Taupunkt am Boden und gibt dann Nullgradgrenzen, Gewitter- und "
        "Konvektionsvorhersage mit der erwarteten Höchsttemperatur und den Sonnenschein aus. Die Felder beginnen "
        "mit den Werten des Aufstiegs (ein fehlender Taupunkt steht als „/“); „OK“ ohne Änderung rechnet mit "
        "ihnen und ändert am Aufstieg nichts, eine Änderung geht in den Aufstieg ein und gilt für die folgenden "
        "Auswertungen. Fehlt der Taupunkt am Boden und wird im Feld keiner eingegeben, steigt kein Luftpaket "
        "auf: die Auswertung sagt „Kein Taupunkt am Boden“, statt die Luft für sehr trocken zu halten, und das "
        "niederschlagbare Wasser bleibt leer. Ein eingegebener Taupunkt gilt als Taupunkt am Boden, für das "
        "Luftpaket vom Boden wie für die Mischungsschicht; fehlt der Taupunkt einer Fläche in der "
        "Mischungsschicht, bleibt deren Luftpaket leer („nil“). Kondensationsniveau und LFC rechnen mit dem "
        "Taupunkt des Aufstiegs. Die Erwärmung rechnet mit voller Sonne, solange im Feld nichts anderes steht: "
        "„Einstrahlung %“ gibt weniger vor, und nur mit „Schichtwolken“ senken die aus dem Aufstieg bestimmten "
        "Schichtwolken sie auf den Sonnenschein, den sie durchlassen. Die Zeile „Sommer-Wahrscheinlichkeit“ nennt "
        "die verwendete Einstrahlung und den Grund (in den Tropen eine eigene Zeile „Einstrahlung“). Was vorher "
        "lief (etwa „Schichtwolkenanalyse“ oder „Freie Konvektion“), ändert nichts an Höchsttemperatur, "
        "Einstrahlung und Gewitterzeilen: jede Auswertung zeigt nur ihr eigenes Luftpaket. Der Stapellauf und "
        "das Werkzeug rechnen immer mit voller Sonne. Ist der Boden eines Aufstiegs schon wärmer als die Trockenadiabaten der Luft darüber (ein Aufstieg am Nachmittag: die Erwärmung des Tages liegt hinter ihm), gibt es keine Vorhersage: die Auswertung sagt es unter ihrem Titel, und der Diagramm-Batch („-K 3“, „-K 4“) und das Temp-Werkzeug zählen sie als nicht ausgewertet (Exit-Status 1; das Werkzeug gibt für einen nicht berechneten Wert „/“ aus). Die vollständige Auswertung („Temp Auswertung“, „-K C“) berechnet die Nullgradgrenzen vor der Gewitteranalyse und gibt allein und nach jeder anderen Auswertung denselben Text. In „-K“ wird ein Leerzeichen statt eines Kommas („5 C“) als unbekannte Auswertung abgelehnt.",
        "\"Maximum temperature (GOLD)\" asks in the panel \"Convection\" for mixing height, sunshine, "
        "stratiform cloud and surface dew point and then gives the freezing levels, the thunderstorm and "
        "convection forecast with the expected maximum temperature, and the sunshine. The fields start at the "
        "values of the sounding (a missing dew point shows as \"/\"); \"OK\" without an edit computes with "
        "them and changes nothing in the sounding, an edit goes into the sounding and holds for the "
        "evaluations that follow. Without a dew point at the ground, and none typed into the panel, no parcel "
        "rises: the evaluation says \"No dew point at the ground\" instead of taking the air for very dry, "
        "and the precipitable water stays empty. A dew point typed in stands for the ground's, for the parcel "
        "from the ground as for the mixed layer; where a level inside the mixed layer has no dew point, that "
        "parcel stays empty (\"nil\"). The condensation level and the LFC use the sounding's own dew point. "
        "The heating assumes full sunshine unless the panel says otherwise: \"Insolation %\" gives less, and only "
        "with \"Stratiform clouds\" do the stratiform clouds found in the sounding lower it to the sunshine they "
        "let through. The line \"Summer probability\" names the insolation used and why (in the tropics a line "
        "\"Insolation\" of its own). What ran before (\"Stratiform cloud analysis\" or \"Free convection\", "
        "say) changes nothing in the maximum temperature, the insolation and the thunderstorm lines: each "
        "evaluation shows only its own parcel. The diagram batch and the sounding tool always assume full "
        "sunshine. A sounding whose ground is already warmer than the dry adiabats of the air above it (an afternoon ascent: the day's heating lies behind it) gives no forecast: the evaluation says so under its title, and the diagram batch (\"-K 3\", \"-K 4\") and the sounding tool count it as not evaluated (exit status 1; the tool prints \"/\" for a value it did not compute). The complete evaluation (\"Complete evaluation\", \"-K C\") computes the freezing levels before the thunderstorm analysis and gives the same text alone and after any other evaluation. In \"-K\" a blank in place of a comma (\"5 C\") is refused as an unknown evaluation."),
       False),
      ("tadv", ("Temperaturadvektion", "Temperature advection"),
       ("„Temperaturadvektion“ zeichnet den aus der Windänderung mit der Höhe abgeleiteten Aufstieg der "
        "thermischen Advektion ins Diagramm. Seine Kopfzeile beginnt mit „T-Advektion +6h:“, so dass seine "
        "Texte nicht unter der Kopfzeile des gemessenen Aufstiegs stehen; seine Flächen liegen zwischen den "
        "Windflächen, die unterste über dem Boden, und ihre Höhen sind die der Station. Fehlen dem Aufstieg "
        "Temperaturen in der Höhe oder zwei Windflächen, sagt das Ausgabefenster das, und kein leerer Aufstieg "
        "kommt hinzu.",
        "\"Temperature advection\" draws the thermal-advection sounding derived from the change of wind with "
        "height into the diagram. Its header begins with \"T advection +6h:\", so that its texts do not stand "
        "under the observed sounding's header; its levels lie between the wind levels, the lowest above the "
        "ground, and their heights are the station's. Where the sounding lacks temperatures aloft or two wind "
        "levels, the output window says so, and no empty sounding is added."), False),
      ("snow", ("Schnee", "Snow"),
       ("„Schneefallgrenze“ gibt für jeden Aufstieg im Diagramm die Höhen über dem Meer und über Grund aus, "
        "in denen die Lufttemperatur 1,2 °C beträgt; ist es am Boden kälter, fällt der Schnee bis zum Boden.",
        "\"Snowfall level\" gives for every sounding in the diagram the heights above sea level and above "
        "ground where the air temperature is 1.2 °C; when the ground is colder, the snow reaches it."), False),
      ("plus", ("Zusatzangaben", "Additional values"),
       ("„Liste abgeleiteter Größen“ listet alle Messflächen mit den daraus berechneten Größen.",
        "\"List of derived quantities\" lists all measured levels with the quantities computed from them."),
       False),
      ("list", ("Liste", "List"),
       ("„Liste aller Messwerte“ listet alle Messflächen des Aufstiegs mit ihren Werten.",
        "\"List of all measured values\" lists all measured levels of the sounding with their values."), False),
      ("inv", ("Inversionen", "Inversions"),
       ("„Inversionen“ gibt die Temperaturgradienten der Schichten jedes Aufstiegs im Diagramm aus und zeigt "
        "so Inversionen und Isothermien. Gesucht wird vom Boden bis oberhalb 700 hPa; beginnt ein Aufstieg "
        "höher (wie manche Aufstiege der Beispieldaten erst bei 500 hPa), sagt die Auswertung „Die nach "
        "Inversionen untersuchte Schicht unterhalb 700 hPa fehlt im Aufstieg: er beginnt bei … hPa“ statt "
        "„keine Inversion“, wie der Diagramm-Batch mit „-K 7“ und das Werkzeug „nubivane_sounding“.",
        "\"Inversions\" gives the lapse rates of the layers of every sounding in the diagram and so shows "
        "inversions and isothermal layers. It looks from the ground to just above 700 hPa; a sounding that "
        "starts higher (as some of the sample's soundings do, at 500 hPa) says \"The layer looked at for "
        "inversions, below 700 hPa, is not in the sounding: it starts at … hPa\" instead of \"no inversion\", "
        "as the diagram batch with \"-K 7\" and the tool \"nubivane_sounding\" do."), False),
      ("frz", ("Gefrieren", "Freezing"),
       ("„Nullgradgrenzen“ gibt die Nullgradgrenzen jedes Aufstiegs im Diagramm aus; „Nullgradgrenzen "
        "zeichnen“ markiert sie im Diagramm.",
        "\"Freezing levels\" gives the freezing levels of every sounding in the diagram; \"Draw freezing levels\" "
        "marks them in the diagram."), False),
      ("fogslv", ("Nebelauflösung", "Fog clearance"), None, False),
      ("fogfrm", ("Nebelbildung", "Fog formation"),
       ("„Nebelpunkt nach SAUNDERS“ zeichnet die Kurve, aus der der Nebelpunkt abgelesen wird, ins Diagramm.",
        "\"Fog point (SAUNDERS)\" draws the curve from which the fog point is read into the diagram."),
       False),
      ("cloud", ("Wolken", "Cloud"),
       ("„Wolkenbeobachtung“ gibt für jeden Aufstieg im Diagramm die aus ihm zu erwartende Bewölkung und den "
        "Sonnenschein aus. Beginnt ein Aufstieg in der Höhe, heißt es ohne Wolken „keine Schichtbewölkung "
        "oberhalb der untersten Fläche des Aufstiegs, er beginnt bei … hPa“: darunter wurde nichts untersucht.",
        "\"Cloud observation\" gives for every sounding in the diagram the cloud to be expected from it and "
        "the sunshine. For a sounding that starts aloft and holds no cloud it says \"no stratiform cloud above "
        "the lowest level of the sounding, which starts at … hPa\": nothing below was looked at."), False)]),
    ("tlconvect.htm", ("Konvektion", "Convection"),
     ("Die Konvektionspunkte im Menü „Auswertung“ des Diagrammfensters verfolgen ein Luftpaket vom Boden aus "
      "und geben Kondensationsniveau, Niveau der freien Konvektion (LFC), CAPE und Gewittervorhersage aus.",
      "The convection items in the \"Evaluation\" menu of the diagram window follow a parcel from the ground "
      "and give the condensation level, the level of free convection (LFC), CAPE and the thunderstorm "
      "forecast."),
     [("freeconv", ("Freie Konvektion", "Free convection"),
       ("„Freie Konvektion“ bestimmt das LFC, zeichnet den Weg des Luftpakets und gibt CAPE und Hagel des "
        "vom LFC aufsteigenden Pakets aus; seine CAPE-Zeile heißt „CAPE (Teilchen ab dem LFC)“, die Beschriftung „CAPE (KKN, bedingt)“ bleibt dem Paket vom KKN. „LFC manuell“ zeichnet die "
        "Nullgradgrenzen und bittet „Markiere LFC mit Mausklick“; vom angeklickten Punkt aus wird die freie "
        "Konvektion berechnet.",
        "\"Free convection\" finds the LFC, draws the path of the parcel and gives the CAPE and hail of the "
        "parcel rising from the LFC; its CAPE row reads \"CAPE (parcel from the LFC)\", the label \"CAPE (CCL, conditional)\" stays the CCL parcel's. \"LFC by hand\" draws the "
        "freezing levels and asks \"Mark the LFC with a mouse click\"; free convection "
        "is computed from the point clicked."), False),
      ("thermik", ("Thermik", "Thermals"),
       ("„Thermik“ fragt im Feld „Konvektion“ nach Mischungshöhe, Sonnenschein, Schichtwolken und Taupunkt und "
        "gibt Nullgradgrenzen, LFC, Gewitter- und Konvektionsvorhersage und den Sonnenschein aus. Die "
        "Klassenzeilen („FROESTL-…“) nennen ihre Spalten: Gewitter/Schauer, Entfernung (bei höchstens -4 °C in "
        "850 hPa die Winterspalte), Niederschlag, Hagelgröße und Böen.",
        "\"Thermals\" asks in the panel \"Convection\" for mixing height, sunshine, stratiform cloud and dew "
        "point and gives the freezing levels, LFC, thunderstorm and convection forecast and the sunshine. The "
        "class rows (\"FROESTL-…\") name their columns: thunderstorm/shower, distance (the winter column when "
        "850 hPa is at -4 °C or colder), precipitation, hail size and gusts."),
       False),
      ("lift", ("Hebung", "Lifting"),
       ("„Hebung“ öffnet das Feld „Hebung“ und bittet „Markiere Niveau des Hebungsmaximums“; mit Amplitude und "
        "Niveau der größten Hebung zeichnet OK den gehobenen Aufstieg. Ein Aufstieg ohne Temperaturen in der "
        "Höhe öffnet das Feld nicht; das Ausgabefenster sagt, was fehlt.",
        "\"Lifting\" opens the panel \"Lifting\" and asks \"Mark the level of the greatest lift\"; "
        "with the amplitude and the level of maximum lift OK draws the lifted sounding. A sounding without "
        "temperatures aloft does not open the panel; the output window says what is missing."),
       False),
      ("indices", ("Indizes", "Indices"),
       ("„Labilitäts-Indices“ gibt die Stabilitätsindizes jedes Aufstiegs im Diagramm aus. Jeder Index braucht "
        "nur seine Flächen: fehlt der Taupunkt in 700 hPa, fehlen Steinbeck, S- und KO-Index, Total-Totals und "
        "Showalter stehen da. Jeder ist nach dem Wert eingestuft, den er zeigt.",
        "\"Stability indices\" gives the stability indices of every sounding in the diagram. Each index needs "
        "only its levels: without the 700 hPa dew point Steinbeck, S and KO index are missing while "
        "Total-Totals and Showalter stay. Each is rated on the value it shows."), False),
      ("cumulus", ("Cumulus", "Cumulus"),
       ("„Cumulus-Konvektion“ fragt im Feld „Konvektion“ nach den Angaben des Tages und gibt Nullgradgrenzen, "
        "LFC, Gewittervorhersage und Sonnenschein aus; LFC und Gewittervorhersage wie der Diagramm-Batch mit "
        "„-K 2“ und das Werkzeug „nubivane_sounding“ (CAPE und Hagel eines Pakets vom LFC aus gibt „Freie "
        "Konvektion“).",
        "\"Cumulus convection\" asks in the panel \"Convection\" for the day's values and gives the freezing "
        "levels, LFC, thunderstorm forecast and sunshine; the LFC and the thunderstorm forecast as the diagram "
        "batch gives them for \"-K 2\" and the tool \"nubivane_sounding\" does (the CAPE and hail of a parcel "
        "from the LFC are \"Free convection\"'s)."), False)]),
    ("tlprofile.htm", ("Profile", "Profiles"),
     L("Das Fenster „{0}“ steht rechts neben dem Diagrammfenster (Knopf P oder „{1}“ im Menü „Diagramm“) und "
       "zeigt ein Vertikalprofil der Aufstiege im Diagramm über derselben Druckachse. Das Menü „{0}“ wählt das "
       "Profil; ohne eigenen Abschnitt sind {2}, {3}, {4}, {5} und {6}. „Text“ schreibt die Werte des Profils "
       "Fläche für Fläche in ein Ausgabefenster. Die Statuszeile zeigt Druck und Höhe am Mauszeiger; ist das "
       "Profilfenster offen, druckt das Diagrammfenster das Profil mit. Angedockt liegen seine Isobaren auf "
       "denen des Diagramms. „{7}“ nennt oben das niederschlagbare Wasser jedes Aufstiegs (ohne Bodenniveau "
       "keinen Wert).",
       "The window \"{0}\" stands at the right of the diagram window (button P or \"{1}\" in the \"Diagramm\" "
       "menu) and shows one vertical profile of the soundings in the diagram over the same pressure axis. The "
       "menu \"{0}\" chooses the profile; without a section of their own are {2}, {3}, {4}, {5} and {6}. "
       "\"Text\" writes the profile's values level by level to an output window. The status line shows "
       "pressure and height at the mouse pointer; while the profile window is open the diagram window prints "
       "the profile with the diagram. Docked, its isobars lie on the diagram's. \"{7}\" names the "
       "precipitable water of each sounding at the top (no value without a ground level).",
       650, 2059, 632, 633, 634, 635, 636, 642),
     [("tdif", ("Temperaturdifferenz", "Temperature difference"),
       L("„{0}“: der Unterschied der Temperaturkurven der Aufstiege im Diagramm, Fläche für Fläche.",
         "\"{0}\": the difference between the temperature curves of the soundings in the diagram, level by "
         "level.", 638), False),
      ("stratus", ("Stratus", "Stratus"),
       L("„{0}“ (im Menü „Auswertung“ „Schichtwolkenanalyse“): die aus jedem Aufstieg bestimmten "
         "Wolkenschichten als Linien in seiner Farbe, beschriftet SCT, BKN oder OVC; FRZ steht dabei, wenn die "
         "Temperatur der Schicht zwischen −20 °C und 0 °C liegt.",
         "\"{0}\" (in the \"Auswertung\" menu \"Schichtwolkenanalyse\"): the cloud layers found in each "
         "sounding as lines in its colour, labelled SCT, BKN or OVC; FRZ is added when the layer's temperature "
         "lies between −20 °C and 0 °C.", 646), False),
      ("sonic", ("Schallausbreitung", "Sound propagation"),
       L("„{0}“: die Schallgeschwindigkeit über der Höhe, aus Temperatur und Feuchte.",
         "\"{0}\": the speed of sound over height, from temperature and humidity.", 649), False),
      ("rich", ("Richardson-Zahl", "Richardson number"),
       L("„{0}“: das Verhältnis von Stabilität und Windscherung; kleine Werte zeigen Turbulenz an.",
         "\"{0}\": the ratio of stability to wind shear; small values indicate turbulence.", 637), False),
      ("radar", ("Radarausbreitung", "Radar propagation"),
       L("„{0}“: der Brechungsindex der Luft über der Höhe, trocken und feucht; „{1}“: derselbe mit der "
         "Erdkrümmung; starke Abnahme zeigt Überreichweiten von Radar und Funk an.",
         "\"{0}\": the refractivity of the air over height, dry and moist; \"{1}\": the same with the "
         "earth's curvature; a strong decrease indicates anomalous propagation of radar and radio.", 647, 648),
       False),
      ("pseud", ("Pseudoadiabaten", "Pseudo-adiabats"),
       ("„Tpot,Tpspot,Tpspot_sat“ und „Tpot,Teqpot,Teqpot_sat“: potentielle Temperatur mit pseudo- bzw. "
        "äquivalentpotentieller Temperatur und deren Sättigungswerten; daraus wird die Labilität der "
        "Schichten abgelesen.",
        "\"Tpot,Tpspot,Tpspot_sat\" and \"Tpot,Teqpot,Teqpot_sat\": potential temperature with the "
        "pseudo-potential or equivalent potential temperature and their saturation values; the stability of "
        "the layers is read from them."), False)]),
    ("profile.htm", ("Windprofil", "Wind profile"),
     L("Profile des Profilfensters, die das Menü „Auswertung“ des Diagrammfensters aufruft.",
       "Profiles of the profile window that the \"Evaluation\" menu of the diagram window calls.", 650),
     [("tdif", ("Temperaturdifferenz", "Temperature difference"),
       L("„Temperaturdifferenz“ im Menü „Auswertung“ zeigt im Profilfenster das Profil „{0}“ der Aufstiege im "
         "Diagramm.",
         "\"Temperature difference\" in the \"Evaluation\" menu shows the profile \"{0}\" of the soundings in the "
         "diagram in the profile window.", 638), False),
      ("shear", ("Scherung", "Shear"),
       L("„Maximale vertikale Windscherung“ gibt für jeden Aufstieg im Diagramm die größte Windscherung mit "
         "ihrer Höhe aus und zeigt im Profilfenster das Profil „{0}“.",
         "\"Maximum vertical wind shear\" gives for every sounding in the diagram the largest wind shear "
         "with its height and shows the profile \"{0}\" in the profile window.", 635), False)]),
    ("lxtemp.htm", ("Aufstiege im Vergleich", "Soundings compared"),
     ("Das Profilfenster legt die Profile aller Aufstiege im Diagramm (bis zu drei) in ihren Farben "
      "übereinander, so dass sie sich vergleichen lassen.",
      "The profile window lays the profiles of all soundings in the diagram (up to three) over one another in "
      "their colours, so that they can be compared."),
     [("humid", ("Feuchte", "Humidity"),
       L("Die Feuchteprofile „{0}“, „{1}“, „{2}“, „{3}“ und „{4}“ über der Höhe.",
         "The humidity profiles \"{0}\", \"{1}\", \"{2}\", \"{3}\" and \"{4}\" over height.",
         639, 640, 641, 642, 643), False)]),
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
