// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The main window: the choice of variant, the test screen over it, and the test run's procedures.

#include "platform/ScreenKeeper.h"
#include "testdata/TestStore.h"
#include "vcl/ComCtrls.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"

#include <array>

class TBForm1 : public vcl::TForm {
public:
    using TObject = vcl::TObject;

    TBForm1();
    // Clears what the window set for the rest of the program: BForm1 and the store's hook into it.
    ~TBForm1() override;

    // Components, in declaration order; the window owns them all.
    vcl::TPanel* Panel1 = nullptr;
    vcl::TLabel* Lab1 = nullptr;
    vcl::TButton* Button1 = nullptr;
    vcl::TButton* Button2 = nullptr;
    vcl::TButton* Button3 = nullptr;
    vcl::TPanel* Panel2 = nullptr;
    vcl::TRichEdit* RichEdit1 = nullptr;
    vcl::TButton* Button4 = nullptr;
    vcl::TButton* Button5 = nullptr;
    vcl::TGroupBox* GroupBox1 = nullptr;
    vcl::TRadioButton* RadioButton1 = nullptr;
    vcl::TRadioButton* RadioButton2 = nullptr;
    vcl::TRadioButton* RadioButton3 = nullptr;
    vcl::TRadioButton* RadioButton4 = nullptr;
    vcl::TPanel* Panel3 = nullptr;
    vcl::TLabel* Lab2 = nullptr;
    vcl::TTimer* Timer1 = nullptr;
    vcl::TLabel* Lab3 = nullptr;
    // Keeps the screen on from a variant's start to the result, "Очистить" or the close.
    platform::ScreenKeeper ScreenKeeper1;

    // The question cells P1 to P24, by question number.
    vcl::TPanel* P(int n) const { return cells_.at(static_cast<size_t>(n - 1)); }
    // RadioButton1 to RadioButton4, by option number.
    vcl::TRadioButton* RadioButton(int k) const { return options_.at(static_cast<size_t>(k - 1)); }

    // Event handlers, in declaration order.
    void FormCreate(TObject* Sender);
    void FormActivate(TObject* Sender);
    void Button1Click(TObject* Sender);
    void Button2Click(TObject* Sender);
    void Button3Click(TObject* Sender);
    void Button4Click(TObject* Sender);
    void Button5Click(TObject* Sender);
    void FormClose(TObject* Sender, vcl::TCloseAction& Action);
    // P1Click to P24Click: the handler of cell n.
    void PClick(TObject* Sender, int n);
    // RadioButton1Click to RadioButton4Click: the handler of option k.
    void RadioButtonClick(TObject* Sender, int k);
    void Timer1Timer(TObject* Sender);

private:
    void LoadStoredLayout();
    void BindEvents();
    void StartVariant(void (*loadVariant)());
    void SetVariantButtonsTabStops(bool tabStops);

    std::array<vcl::TPanel*, testdata::QuestionCount> cells_{};
    std::array<vcl::TRadioButton*, 4> options_{};
    // The number strip's cells as one row for the keyboard.
    vcl::TPanelRow* cellRow_ = nullptr;
};

// The one main window, from its construction to the end of the run.
extern TBForm1* BForm1;

// The width of a question cell and the step from one cell's left edge to the next; set at every start.
extern int NumberCellWidth;

// Takes the start time, starts the time limit and lays the test screen out over the variant buttons.
void PrepareTestScreen();
// Shows question CurrentQuestion with its stored answer and marks it visited; enables the result and
// clear buttons once every question has been shown.
void ShowQuestion();
// Scores the answers, shows score, grade and elapsed time, freezes the answers, stops the time limit.
void ShowResult();
