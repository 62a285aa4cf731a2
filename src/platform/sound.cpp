/*
 * PlayWaveFile looks up a wave player on the search path and hands it the file, either waiting for
 * it or starting it detached.
 */
#include "platform/sound.h"

#include <QStandardPaths>

#include "platform/nativefile.h"
#include "platform/process.h"

namespace nv::platform {

bool PlayWaveFile(const std::string& nativePath, bool wait) {
    if (!IsNativeFile(nativePath)) return false;
    for (const char* player : {"aplay", "paplay", "pw-play"}) {
        const QString exe = QStandardPaths::findExecutable(player);
        if (exe.isEmpty()) continue;
        std::vector<std::string> args;
        // Only the first player found is used; "-q" keeps aplay quiet. Waiting allows 120 s, and
        // the result tells only whether the player started, not how it ended.
        if (std::string(player) == "aplay") args.push_back("-q");
        args.push_back(nativePath);
        if (wait) return RunProgram(exe.toStdString(), args, 120000).started;
        return StartProgramDetached(exe.toStdString(), args);
    }
    return false;
}

}  // namespace nv::platform
