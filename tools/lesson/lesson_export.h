// A lesson written out for other vocabulary trainers: a KVTML 2 file (Parley, KWordQuiz) with
// the learner's progress as its grades, or a CSV table; the clips as wave files beside it.
// Both are written so that import reads them back into the same lesson.
#pragma once

#include <ostream>
#include <string>

namespace lessontool {

enum class ExportFormat { Kvtml, Csv };

// Writes lesson datPath (DIR/NNN.DAT) as OUTDIR/NNN.kvtml or OUTDIR/NNN.csv and its clips as
// OUTDIR/NNN/KK.wav; the KVTML file carries the records of DIR's PROGRESS.TXT as grades. Gives
// the exit status as runTool does.
int exportLesson(const std::string& datPath, const std::string& outDir, ExportFormat format, std::ostream& out,
                 std::ostream& err);

}  // namespace lessontool
