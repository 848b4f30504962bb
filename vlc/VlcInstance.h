#pragma once

#include <QObject>
#include <QStringList>

struct libvlc_instance_t;

// One libVLC instance, started with the given options. Media and players
// made on it keep libVLC alive until they are gone as well.
class VlcInstance : public QObject
{
    Q_OBJECT

public:
    explicit VlcInstance(const QStringList& args, QObject* parent = nullptr);
    ~VlcInstance() override;

    // Whether libVLC started; without it, players made on it do nothing.
    bool status() const;
    libvlc_instance_t* core() const;

    static QString version();

private:
    libvlc_instance_t* m_instance = nullptr;
};
