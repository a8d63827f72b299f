#pragma once

#include <QMessageBox>
#include <exception>
#include <filesystem>

#include "frontend/finish_export.h"
#include "run_report.h"

class QPushButton;

namespace mirebay {

// The program's name: the title of its window and of its boxes.
inline constexpr char kProgramName[] = "Mirebay Exporter";

// The window's message boxes, made ready to show. Each has a button that closes it the way the
// window manager's close does: a box without one would refuse that close.

// An export completed: what it holds and where, with buttons that open it.
class CompletionBox final : public QMessageBox {
 public:
  // outputFolder: opened by the folder button when the document is not on disk.
  CompletionBox(const FinishedExport& outcome, const std::filesystem::path& outputFolder,
                QWidget* parent);

 private:
  CompletionBox(const RunReport& report, const FinishedExport& outcome,
                const std::filesystem::path& outputFolder, QWidget* parent);
};

// A run failed or was stopped: why, and what it kept; offers to go on from resumable when that
// is on disk.
class FailureBox final : public QMessageBox {
 public:
  FailureBox(const RunFailure& failure, const std::filesystem::path& resumable,
             const std::filesystem::path& outputFolder, QWidget* parent);
  bool resumeChosen() const;

 private:
  FailureBox(const RunReport& report, const RunFailure& failure,
             const std::filesystem::path& resumable, const std::filesystem::path& outputFolder,
             QWidget* parent);

  QPushButton* m_resume = nullptr;
};

// Whether to go on from the unfinished export document, start afresh, or answer later.
class UnfinishedBox final : public QMessageBox {
 public:
  enum class Choice { Resume, Afresh, Later };
  UnfinishedBox(const std::filesystem::path& document, QWidget* parent);
  Choice choice() const;

 private:
  QPushButton* m_resume = nullptr;
  QPushButton* m_afresh = nullptr;
};

// The output folder cannot be used (problem as outputProblemText makes it); offers the settings.
class OutputProblemBox final : public QMessageBox {
 public:
  OutputProblemBox(const QString& problem, const std::filesystem::path& folder, QWidget* parent);
  bool settingsChosen() const;

 private:
  QPushButton* m_settings = nullptr;
};

// sentence says in Japanese what could not be done; the error's line goes under 詳細.
class HandlerErrorBox final : public QMessageBox {
 public:
  HandlerErrorBox(const QString& sentence, const std::exception& error, QWidget* parent);
};

}  // namespace mirebay
