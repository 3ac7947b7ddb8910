# Sourced by scripts/tsan.sh and scripts/stress-tests.sh: what the ThreadSanitizer part builds and runs.
# The tests that start workers: pages, production, the main window, audio, clips, the road, the
# desktop opener, the link label and button, the journal of temporary files and the controls (a
# paste asks another program from a worker).
tsan_targets=(pages_tests pages_mix_tests pages_clip_tests pages_preview_tests speech_record_pages_tests
              speech_page_hub_tests production_tests production_windows_tests production_dialog_tests
              shell_app_tests audio_decoder_tests audio_engine_tests audio_mix_tests audio_record_tests
              audio_record_capture_tests audio_speech_tests clips_tests road_tests platform_shell_tests
              skin_linklabeltest skin_skinbuttontest platform_journal_tests platform_controls_tests)
tsan_labels='^(pages|production|production-windows|shell-app|audio|audio_mix|audio_record|audio_speech|clips|road|platform-shell|skin|platform-journal|controls)$'
# The recorder's record-listen-save road and its picture run against the real-time capture and the
# shaped window's repaint, which the instrumented window thread cannot keep up with (the road passes
# in 14 s or runs past its waits, the picture takes 80-90 s); their threads are met under the
# sanitizer by the recorder's other tests.
tsan_exclude='_NOT_BUILT|mixpageart|RecorderDlgTest.RecordsListensAndSaves|RecorderDlgTest.Picture'
