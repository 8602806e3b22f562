// The completion page after a save: what was written and where, the folder
// opened in the file manager, and the card taken out safely.
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "fakecardservice.h"
#include "pages/cql_completedlg.h"
#include "recordingopener.h"

namespace {

// The folder is the card's root and the card folder joined, so the three strings must be changed
// together. The space in the card's name has to survive in the page's text.
SaveSummary CardSave()
{
    SaveSummary save;
    save.written = 3;
    save.onCard = true;
    save.folder = "/media/taro/NAVI CARD/DCIM/HDD_NAVI";
    save.cardRoot = "/media/taro/NAVI CARD/";
    save.cardFolder = "DCIM/HDD_NAVI";
    save.cardDevice = "/dev/sdb1";
    return save;
}

// Leaves onCard and the device unset, but still names the card folder, because the page tells the
// user where to copy the pictures later.
SaveSummary PcSave()
{
    SaveSummary save;
    save.written = 2;
    // Japanese letters, brackets, an asterisk and a line break check that the folder's name
    // reaches both the text and the opener unchanged.
    save.folder = "/home/taro/壁紙 [*] \nnew line";
    save.cardFolder = "DCIM/HDD_NAVI";
    return save;
}

}  // namespace

// Clicks the page's real buttons while a fake card service and a recording opener note what would
// have reached the system. The answers the fakes give decide which message the page has to show.
class CompleteDlgTest : public QObject {
    Q_OBJECT

private slots:
    void aPcSaveSaysWhereAndOpensTheFolder();
    void aCardIsTakenOutAndThenTheCardCanBeRemoved();
    void aBusyCardStaysAndThePageSaysWhy();
    void withoutTheMountServiceTheButtonSaysItCannot();
    void withoutASaveThePageShowsItsGeneralMessage();

private:
    // The page as the wizard shows it after the save.
    std::unique_ptr<CQL_CompleteDlg> pageAfter(const SaveSummary& save, CardService* cards)
    {
        // The page gets a function that reads m_save, not the summary itself, so m_save has to be
        // set before the page can ask for it.
        m_save = save;
        auto page = std::make_unique<CQL_CompleteDlg>([this] { return m_save; }, cards);
        // isVisible() is false for a child of a hidden window, so the visibility checks in the
        // tests need the page shown.
        page->show();
        page->enterPage();
        return page;
    }

    // A member and not a local of pageAfter(), because the page's function reads it after
    // pageAfter() has returned.
    SaveSummary m_save;
};

void CompleteDlgTest::aPcSaveSaysWhereAndOpensTheFolder()
{
    FakeCardService cards;
    const auto page = pageAfter(PcSave(), &cards);
    QCOMPARE(page->summary()->text(),
             QStringLiteral("2 枚の壁紙を、PC のフォルダ「/home/taro/壁紙 [*] \nnew line」に保存"
                            "しました。\nメモリーカードの DCIM/HDD_NAVI フォルダにコピーしてHDDナビ"
                            "に取り込むと、オーディオ画面の壁紙として使うことができます。\n続けて"
                            "別の画像を変換するときは「< 戻る」、終わるときは「終了」を押してくださ"
                            "い。"));
    // As plain text, a folder name that happens to contain markup is shown letter by letter.
    QCOMPARE(page->summary()->textFormat(), Qt::PlainText);
    QVERIFY(!page->ejectButton()->isVisible());
    QVERIFY(page->openFolderButton()->isVisible());

    RecordingOpener opener;
    QTest::mouseClick(page->openFolderButton(), Qt::LeftButton);
    // The whole path arrives as one entry, not split at its space or line break.
    QCOMPARE(opener.opened, QStringList{QStringLiteral("/home/taro/壁紙 [*] \nnew line")});
    QVERIFY(!page->ejectState()->isVisible());

    // With false the opening fails, and the page says so in the label that also carries the
    // messages about the card.
    RecordingOpener failing(false);
    QTest::mouseClick(page->openFolderButton(), Qt::LeftButton);
    QCOMPARE(
        page->ejectState()->text(),
        QStringLiteral("フォルダを開けませんでした（ファイルマネージャーが見つかりません）。"));
    QVERIFY(cards.calls.empty());
}

void CompleteDlgTest::aCardIsTakenOutAndThenTheCardCanBeRemoved()
{
    FakeCardService cards;
    const auto page = pageAfter(CardSave(), &cards);
    QVERIFY(page->summary()->text().startsWith(
        QStringLiteral("3 枚の壁紙を、メモリーカード（/media/taro/NAVI CARD/）の DCIM/HDD_NAVI "
                       "に保存しました。")));
    QVERIFY(page->ejectButton()->isVisible());
    QVERIFY(page->ejectButton()->isEnabled());
    QCOMPARE(page->ejectButton()->text(), QStringLiteral("カードを取り外す(&E)"));
    QVERIFY(!page->ejectState()->isVisible());

    QTest::mouseClick(page->ejectButton(), Qt::LeftButton);
    // The service is given the device, not the folder or the mount point, and is asked once.
    QCOMPARE(cards.calls, std::vector<std::string>{"eject /dev/sdb1"});
    QVERIFY(page->ejectState()->isVisible());
    QCOMPARE(page->ejectState()->text(), QStringLiteral("カードを取り外せます。"));
    QVERIFY(!page->ejectButton()->isEnabled());
    // With the card out its folder can no longer be opened, so this button goes off too, while the
    // page as a whole stays enabled.
    QVERIFY(!page->openFolderButton()->isEnabled());
    QVERIFY(page->isEnabled());

    // Shown again after another save, the page starts afresh.
    page->enterPage();
    // m_save is unchanged here, so the fresh state comes from enterPage() alone.
    QVERIFY(page->ejectButton()->isEnabled());
    QVERIFY(page->openFolderButton()->isEnabled());
    QVERIFY(!page->ejectState()->isVisible());
}

void CompleteDlgTest::aBusyCardStaysAndThePageSaysWhy()
{
    FakeCardService cards;
    // The service's own English text must not reach the user: the label is compared with the
    // page's Japanese wording for Busy.
    cards.ejectReply = {CardServiceResult::Busy, "target is busy", {}};
    const auto page = pageAfter(CardSave(), &cards);
    QTest::mouseClick(page->ejectButton(), Qt::LeftButton);
    QCOMPARE(page->ejectState()->text(),
             QStringLiteral("カードが使用中のため、取り外せませんでした。カードのファイルを開いて"
                            "いるプログラムを閉じてから、もう一度押してください。"));
    // Both buttons stay on after a refusal, so the user can close the program in the way and press
    // again.
    QVERIFY(page->ejectButton()->isEnabled());
    QVERIFY(page->openFolderButton()->isEnabled());

    cards.ejectReply = {CardServiceResult::Done, {}, {}};
    QTest::mouseClick(page->ejectButton(), Qt::LeftButton);
    QCOMPARE(page->ejectState()->text(), QStringLiteral("カードを取り外せます。"));
    // One call for each click: the refused attempt does not keep the second from reaching the
    // service.
    QCOMPARE(cards.calls.size(), 2u);
}

void CompleteDlgTest::withoutTheMountServiceTheButtonSaysItCannot()
{
    FakeCardService unavailable;
    unavailable.isAvailable = false;
    SaveSummary fuseCard = CardSave();
    // The summary still says the save went to a card, but there is no device name to hand to the
    // service.
    fuseCard.cardDevice.clear();
    FakeCardService cards;
    // Three ways to the same result: no service at all, a service that is not available, and a
    // working service with a card whose device is unknown.
    const std::pair<CardService*, SaveSummary> cases[] = {
        {nullptr, CardSave()}, {&unavailable, CardSave()}, {&cards, fuseCard}};
    for (const auto& [service, save] : cases) {
        // The page lives for one turn of the loop, so it is gone before the next case overwrites
        // m_save.
        const auto page = pageAfter(save, service);
        QVERIFY(page->ejectButton()->isVisible());
        QVERIFY(!page->ejectButton()->isEnabled());
        QCOMPARE(page->ejectButton()->text(), QStringLiteral("取り外しはできません"));
        QVERIFY(page->ejectState()->isVisible());
        QCOMPARE(page->ejectState()->text(), QString::fromStdString(EjectUnavailableText()));
    }
    // No button is clicked in this test, so these show that entering the page does not itself try
    // to eject.
    QVERIFY(unavailable.calls.empty());
    QVERIFY(cards.calls.empty());
}

void CompleteDlgTest::withoutASaveThePageShowsItsGeneralMessage()
{
    // Built without a summary function or a card service, the page has to manage without both.
    CQL_CompleteDlg page;
    page.show();
    page.enterPage();
    QVERIFY(page.summary()->text().startsWith(QStringLiteral("保存した画像は、メモリーカードで")));
    QVERIFY(!page.openFolderButton()->isVisible());
    QVERIFY(!page.ejectButton()->isVisible());
}

QTEST_MAIN(CompleteDlgTest)
#include "completedlg_test.moc"
